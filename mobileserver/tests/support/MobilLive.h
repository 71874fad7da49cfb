#pragma once

// The mobile server's sessions against the schema tool's small demo factory on a live server:
// orders of 2025 and 2026 (order 3 of 2026 not yet delivered), the demo operators and the
// scanner configurations P1 (locations and delivery by number) and P2 (everything).
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "tracking/tests/db/LiveCore.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zr::test {

class MobilLive : public CoreSchemaLive {
protected:
    // Order 3 of 2026: three windows, not yet delivered.
    static inline const QString kComanda = QStringLiteral("20260310-00003");

    std::vector<std::unique_ptr<TDataSnapOrvellMobile>> sesiuni;

    void SetUp() override {
        LiveDbTest::SetUp();
        if (IsSkipped())
            return;
        creeazaFabrica();
    }

    void TearDown() override {
        sesiuni.clear();
        CoreSchemaLive::TearDown();
    }

    void creeazaFabrica() {
        admin = liveSettings();
        baza = testing::liveDbUniqueName(QStringLiteral("zr_mob"));
        server = admin;
        server.database = baza;
        creator = std::make_unique<schema::SchemaCreator>(server);
        creator->create(QList<int>{2025, 2026});
        creator->fillDemoSmall(schema::LoginKey{});
        schema::DemoOptions o;
        o.today = kAcum.date();
        o.years = {2025, 2026};
        creator->fillDemoOrders(o);
        registru = std::make_unique<testing::TemporaryRegistryRoot>();
        // The servers read their connection from the machine's settings.
        scrieConexiunea(RegistryRoot::LocalMachine, admin, baza);
    }

    static TOptiuniCoreOrvell optiuni(const QString& cale) {
        TOptiuniCoreOrvell o;
        o.CaleProgram = cale;
        o.NumeProgram = QStringLiteral("ZROrvell_PendarSrv");
        o.NumeCalculator = [] { return QStringLiteral("SRV-TEST"); };
        o.CeasLocal = [] { return kAcum; };
        o.CeasServer = [] { return kAcum; };
        return o;
    }

    // A device session; with a badge, that operator logged in and the configuration chosen.
    TDataSnapOrvellMobile& sesiune(const QString& ecuson = QStringLiteral("OP1111"),
                                   const QString& config = QStringLiteral("P2")) {
        sesiuni.push_back(std::make_unique<TDataSnapOrvellMobile>(optiuni(prog.path())));
        TDataSnapOrvellMobile& s = *sesiuni.back();
        EXPECT_TRUE(s.MesajeCreare().isEmpty()) << s.MesajeCreare().join(u'|').toStdString();
        if (!ecuson.isEmpty()) {
            EXPECT_TRUE(s.LoginZROrvell(ecuson));
        }
        if (!config.isEmpty())
            s.SetConfigPendar(config);
        return s;
    }

    QVariant scalar(const QString& sql, const SqlParams& p = {}) { return db().scalar(sql, p); }

    // A bar code of the order's element (window frame bar: rama 0) from this year's codes.
    QString codFereastra(int element, int rama = 0) {
        return scalar(
                   QStringLiteral("SELECT CodBare FROM ") + T("profile") +
                       QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=:e AND NrRama=:r ORDER BY "
                                      "CodBare"),
                   {{QStringLiteral("i"), kComanda},
                    {QStringLiteral("e"), element},
                    {QStringLiteral("r"), rama}})
            .toString();
    }

    QVariant coloana(const char* tabel, const QString& coloana, const QString& where, const SqlParams& p) {
        return scalar(QStringLiteral("SELECT ") + coloana + QStringLiteral(" FROM ") + T(tabel) +
                          QStringLiteral(" WHERE ") + where,
                      p);
    }

    QVariant fereastra(int element, const QString& col) {
        return coloana("ferestre", col, QStringLiteral("IDUnicOferta=:i AND CodUnicElement=:e"),
                       {{QStringLiteral("i"), kComanda}, {QStringLiteral("e"), element}});
    }

    // Log rows of an action in this year's log.
    int randuriLog(const QString& actiune) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                          QStringLiteral(" WHERE Actiune=:a"),
                      {{QStringLiteral("a"), actiune}})
            .toInt();
    }
};

} // namespace zr::test
