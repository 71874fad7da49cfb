#pragma once

// What the live tests of the business core share: the connection and station 3 written to a
// registry of the test's own, the test's databases dropped afterwards, and a fixture that
// builds the schema tool's databases (demo stations and operators) and the core on them.
#include "foundation/ZRConnection.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "tools/schema/SchemaCreator.h"
#include "tools/schema/SchemaDdl.h"
#include "tools/schema/SchemaModel.h"
#include "tools/tests/support/DemoLive.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace zr::test {

// This computer is station 3, "Banc 1" in "Hala A".
inline void scriePostul3() {
    Registry r(RegistryRoot::CurrentUser);
    ASSERT_TRUE(r.OpenKey(kCheieRegistryVeche, true));
    r.WriteInteger(QStringLiteral("NrPost"), 3);
    r.WriteString(QStringLiteral("Statie"), QStringLiteral("Banc 1"));
    r.WriteString(QStringLiteral("Locatie"), QStringLiteral("Hala A"));
}

// The core against the schema tool's databases. A derived SetUp calls LiveDbTest::SetUp, returns
// when skipped, then creeazaBazele().
class CoreSchemaLive : public testing::LiveDbTest {
protected:
    using Core = TDataModuleOrvellClient;

    // "Now" for the core, and its ISO week (the week of the documents tables).
    static inline const QDateTime kAcum{QDate(2026, 3, 10), QTime(10, 0)};
    static constexpr int kSaptamana = 11;

    ConnectionSettings admin, server;
    QString baza;
    std::unique_ptr<schema::SchemaCreator> creator;
    std::unique_ptr<testing::TemporaryRegistryRoot> registru;
    QTemporaryDir prog;
    QStringList mesaje;
    std::unique_ptr<Core> core;

    DbConnection& db() { return creator->connection(); }
    QString P() const { return pg() ? QStringLiteral("zrorvell.") : baza + QStringLiteral("_zrorvell."); }
    QString T(const char* nume, int an = 2026) const {
        return P() + QLatin1String(nume) + QStringLiteral("_%1").arg(an);
    }
    // A documents table of kAcum's week, or of week 50 in another year.
    static QString docs(const char* nume, int an = 2026) {
        return QLatin1String(nume) + QStringLiteral("_%1_%2").arg(an).arg(an == 2026 ? kSaptamana : 50);
    }

    // The databases for the years, with this week's documents tables, and a registry of the
    // test's own that makes this computer station 3 on them.
    void creeazaBazele(const QString& prefix, const QList<int>& ani) {
        admin = liveSettings();
        baza = testing::liveDbUniqueName(prefix);
        server = admin;
        server.database = baza;
        creator = std::make_unique<schema::SchemaCreator>(server, 5);
        creator->create(ani);
        creator->fillDemoSmall(schema::LoginKey{});
        schema::CreateReport r;
        for (const char* t : {"profile2", "ferestre2", "accesorii2"})
            creator->ensureTable(*schema::findTable(QLatin1String(t), 5), 2026, kSaptamana, r);

        registru = std::make_unique<testing::TemporaryRegistryRoot>();
        scrieConexiunea(RegistryRoot::CurrentUser, admin, baza);
        if (!HasFatalFailure())
            scriePostul3();
    }

    void TearDown() override {
        core.reset();
        creator.reset();
        registru.reset();
        if (baza.isEmpty() || admin.host.isEmpty())
            return;
        stergeBazele(admin, baza);
    }

    // The core of station 3 at kAcum, the operator with the badge logged in.
    void pornesteCore(const QString& ecuson, const std::function<void(TOptiuniCoreOrvell&)>& ajusteaza = {}) {
        TOptiuniCoreOrvell o;
        o.CaleProgram = prog.path();
        o.NumeProgram = QStringLiteral("ZROrvellClient");
        o.NumeCalculator = [] { return QStringLiteral("PC-TEST"); };
        o.CeasLocal = [] { return kAcum; };
        o.CeasServer = [] { return kAcum; };
        if (ajusteaza)
            ajusteaza(o);
        core =
            std::make_unique<Core>(Core::TProcIntarziereStart{}, TFunctMsgDlg{}, mesaje, QString(), false, o);
        ASSERT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
        ASSERT_TRUE(core->LoginZROrvell(ecuson, false));
    }
};

} // namespace zr::test
