#pragma once

// The mobile server's sessions against the schema tool's small demo factory on a live server:
// orders of 2025 and 2026 (order 3 of 2026 not yet delivered), the demo operators and the
// scanner configurations P1 (locations and delivery by number) and P2 (everything).
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "tracking/tests/db/LiveCore.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zr::test {

// The remote-method server on loopback, as the devices reach it.
class ServerPendarLoopback {
public:
    ServerPendarLoopback(const QString& parola, TFabricaExecutantPendar fabrica) {
        WebServerSettings s;
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.tempFolder = FTemp.path();
        s.sessionTimeoutMs = 86400000;
        FModul = std::make_unique<TDataModuleDSServer>(s, parola, std::move(fabrica));
        FApi = std::make_unique<TServerApiPendar>(s, *FModul);
    }

    bool start() { return FApi->start(); }
    int port() const { return FApi->port(); }
    TDataModuleDSServer& modul() { return *FModul; }

private:
    QTemporaryDir FTemp;
    std::unique_ptr<TDataModuleDSServer> FModul;
    std::unique_ptr<TServerApiPendar> FApi; // stops before the sessions it serves go
};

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
        creator = creeazaFabricaDemo(server, kAcum.date());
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

    // The server for this factory's sessions, with the devices' shared password; not started.
    std::unique_ptr<ServerPendarLoopback> serverPendar(const QString& parola, TComunPendar comun = {}) {
        return std::make_unique<ServerPendarLoopback>(
            parola, FabricaSesiuniPendar(optiuni(prog.path()), std::move(comun)));
    }

    // Disposition 900 (group 90, transport TR-900) takes the whole order; its accessories and
    // glazing units are packed as PKL.
    void dispozitia900PentruComanda() {
        db().exec(QStringLiteral("INSERT INTO ") + P() +
                  QStringLiteral("DispLivrare (Numar, Grupa, CodTransport) VALUES (900, 90, 'TR-900')"));
        for (const char* t : {"ferestre", "accesorii", "termopane"})
            db().exec(QStringLiteral("UPDATE ") + T(t) +
                          QStringLiteral(" SET NrDispLivrare=900 WHERE IDUnicOferta=:i"),
                      {{QStringLiteral("i"), kComanda}});
        for (const char* t : {"accesorii", "termopane"})
            db().exec(QStringLiteral("UPDATE ") + T(t) +
                          QStringLiteral(" SET Pachet='PKL' WHERE IDUnicOferta=:i"),
                      {{QStringLiteral("i"), kComanda}});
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
