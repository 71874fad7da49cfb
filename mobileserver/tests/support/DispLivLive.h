#pragma once

// The delivery dispositions over the schema tool's demo factory on a live server: orders of 2025
// and 2026, logins that check their passwords, and dispositions 101 and 102 of "livrare"; order 3
// of 2026 is not yet delivered and in no disposition.
#include "foundation/VerificaLoginZR.h"
#include "tracking/tests/db/LiveCore.h"

namespace zr::test {

class DispLivLive : public CoreSchemaLive {
protected:
    static inline const QString kCheie = QStringLiteral("ABCDEFGHIJKLMNOPQRS");
    static inline const QString kMarcaj = QStringLiteral("MARCAJ01");
    static inline const QString kComanda = QStringLiteral("20260310-00003");
    static inline const QString kCodIntern = QStringLiteral("CI-26-00003");

    // The orders' database.
    QString M() const { return pg() ? QStringLiteral("tavermo.") : baza + u'.'; }

    void creeazaFabricaDispozitii(const QString& APrefix) {
        creeazaBazele(APrefix, {2025, 2026});
        ASSERT_FALSE(HasFatalFailure());
        SeteazaCheieLoginZR(kCheie, kMarcaj);
        creator->fillDemoSmall(schema::LoginKey{kCheie, kMarcaj});
        schema::DemoOptions o;
        o.today = kAcum.date();
        creator->fillDemoOrders(o);
        for (int n : {101, 102})
            db().exec(
                QStringLiteral("INSERT INTO ") + P() +
                    QStringLiteral("DispLivrare (Numar, CreatIn, CreatDe) VALUES (:n, 20260301, 'livrare')"),
                {{QStringLiteral("n"), n}});
    }

    QVariant scalar(const QString& sql, const SqlParams& p = {{QStringLiteral("i"), kComanda}}) {
        return db().scalar(sql, p);
    }
    // The distinct disposition numbers of the order's elements of one kind, "" for NULL.
    QString dispozitii(const char* tabel) {
        const DbResult r = db().query(QStringLiteral("SELECT DISTINCT NrDispLivrare FROM ") + T(tabel) +
                                          QStringLiteral(" WHERE IDUnicOferta=:i"),
                                      {{QStringLiteral("i"), kComanda}});
        QStringList s;
        for (const auto& rand : r.rows)
            s.append(rand[0].isNull() ? QString() : rand[0].toString());
        s.sort();
        return s.join(u'|');
    }
};

} // namespace zr::test
