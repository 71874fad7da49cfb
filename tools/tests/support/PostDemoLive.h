#pragma once

// Station 3 of the small demo factory, set up as a station computer finds it: the connection
// and the station number written by the station driver's own functions, on a database of the
// test's own that is dropped afterwards.
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "tools/StationDriver/StationDriver.h"
#include "tools/tests/support/DemoLive.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace zr::test {

class PostDemoLive : public testing::LiveDbTest {
protected:
    // The day the demo factory lives in.
    static inline const QDateTime kAcum{QDate(2026, 3, 10), QTime(10, 0)};

    explicit PostDemoLive(QString APrefix) : prefix(std::move(APrefix)) {}

    const QString prefix;
    ConnectionSettings admin, server;
    QString baza;
    std::unique_ptr<testing::TemporaryRegistryRoot> registru;
    std::unique_ptr<schema::SchemaCreator> creator;
    QTemporaryDir prog;

    DbConnection& db() { return creator->connection(); }
    // The product database's tables.
    QString P() const { return pg() ? QStringLiteral("zrorvell.") : baza + QStringLiteral("_zrorvell."); }

    void SetUp() override {
        LiveDbTest::SetUp();
        if (IsSkipped())
            return;
        admin = liveSettings();
        baza = testing::liveDbUniqueName(prefix);
        server = admin;
        server.database = baza;
        creator = creeazaFabricaDemo(server, kAcum.date());
        registru = std::make_unique<testing::TemporaryRegistryRoot>();
        ScrieSetariConexiune(pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"), admin.host,
                             admin.port, admin.user, admin.password, baza);
        ScrieNrPost(3);
    }

    void TearDown() override {
        creator.reset();
        registru.reset();
        if (baza.isEmpty() || admin.host.isEmpty())
            return;
        stergeBazele(admin, baza);
    }
};

} // namespace zr::test
