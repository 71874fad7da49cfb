#pragma once

// The live set-up of the summary lists' tests: the demo factory with its summary-list columns
// and a core started on operator OP1111's station, logged in as "admin".
#include "db/LiveCore.h"
#include "support/CentrDemo.h"

#include "foundation/VerificaLoginZR.h"

namespace zr::test {

class CentrDemoLive : public CoreSchemaLive {
protected:
    // The databases of ani under prefix, three orders a year, the columns defined and brought
    // into the lists' table.
    void pornesteCentrDemo(const QString& prefix, const QList<int>& ani) {
        creeazaBazele(prefix, ani);
        ASSERT_FALSE(HasFatalFailure());
        const schema::LoginKey cheie{QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("MARCAJ01")};
        SeteazaCheieLoginZR(cheie.key, cheie.marker);
        creator->fillDemoSmall(cheie);
        schema::DemoOptions o;
        o.today = kAcum.date();
        o.ordersPerYear = 3;
        o.years = ani;
        creator->fillDemoOrders(o);
        definesteColoaneCentr(db(), P());
        pornesteCore(QStringLiteral("OP1111"));
        ASSERT_FALSE(HasFatalFailure());
        core->ZRConn().ActualizeazaCampuriCentralizator(P() + QStringLiteral("CentrComenzi_Campuri"),
                                                        P() + QStringLiteral("CentrComenzi"));
        core->uqCentrComenzi_Campuri().Refresh();
        core->uqUser().Refresh();
        TMesajLogin m = mlOK;
        ASSERT_TRUE(core->LoginZR(QStringLiteral("admin"), QStringLiteral("admin"), m));
    }
};

} // namespace zr::test
