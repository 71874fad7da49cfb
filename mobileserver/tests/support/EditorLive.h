#pragma once

// The disposition pages' server on loopback with the editor registered, over the schema tool's
// demo factory on a live server: dispositions 101 and 102 of "livrare", order 3 of 2026 in none.
#include "foundation/LimitareLogin.h"
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/pagini/DispLivEditor_UI.h"
#include "mobileserver/pagini/ServerPagini.h"
#include "mobileserver/tests/support/DispLivLive.h"
#include "platform/testing/WebTab.h"
#include "platform/web/WebServer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zr::test {

// A browser tab of the editor; every answer is expected to be a plain 200.
struct TabEditor : testing::WebTab {
    TabEditor() {
        readTimeoutSeconds = 60;
        expectOk = true;
    }

    QJsonArray deschide() { return open(); }
    QJsonArray eveniment(const QString& AEv, const QString& AControl, const QJsonObject& AParam = {}) {
        return event(AEv, AControl, AParam);
    }
    QJsonObject ultima(const char* ATip, const QString& AControl = {}) const { return last(ATip, AControl); }
    QString mesaj() const { return ultima("message").value(QStringLiteral("text")).toString(); }
    QJsonArray randuri(const QString& AGrid) const {
        return ultima("grid", AGrid).value(QStringLiteral("rows")).toArray();
    }
};

class EditorLive : public DispLivLive {
protected:
    std::unique_ptr<TLimitareLogin> limitare;
    TOptiuniPaginiPendar optiuni;
    std::unique_ptr<WebServer> web;

    void SetUp() override {
        CoreSchemaLive::SetUp();
        if (IsSkipped())
            return;
        creeazaFabricaDispozitii(QStringLiteral("zr_dleditor"));
        ASSERT_FALSE(HasFatalFailure());
        // The pages read the machine's connection.
        scrieConexiunea(RegistryRoot::LocalMachine, admin, baza);
        ASSERT_FALSE(HasFatalFailure());

        limitare = std::make_unique<TLimitareLogin>(TSetariLimitare{100, std::chrono::seconds(60)});
        optiuni.OptiuniCore.CaleProgram = QStringLiteral(ZR_PENDARSRV_DIR);
        optiuni.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_PendarSrv");
        optiuni.OptiuniCore.NumeCalculator = [] { return QStringLiteral("SRV-WEB"); };
        optiuni.OptiuniCore.CeasLocal = [] { return kAcum; };
        optiuni.OptiuniCore.CeasServer = [] { return kAcum; };
        optiuni.Limitare = limitare.get();
        optiuni.CreeazaEditor = [](TSesiuneDispLiv& s) { return std::make_unique<TfrmEditDispLiv>(s); };
        const QString dir = QStringLiteral(ZR_PENDARSRV_DIR);
        WebServerSettings w =
            SetariServerPagini(TSetariServerModule{}, dir, temp.path(),
                               QDir(dir).filePath(QStringLiteral("webkit")), QStringLiteral(ZR_NODE_MODULES));
        w.bindAddress = QStringLiteral("127.0.0.1");
        w.port = 0;
        web = std::make_unique<WebServer>(
            w, [o = optiuni](const WebSessionInfo& i) { return std::make_unique<TSesiuneDispLiv>(i, o); });
        ASSERT_TRUE(web->start());
    }

    void TearDown() override {
        if (web)
            web->stop();
        web.reset();
        CoreSchemaLive::TearDown();
    }

    // A browser tab of that user on the editor of that disposition, as "Modifică" opens it.
    TabEditor editor(const QString& AUser = QStringLiteral("livrare"), int ANr = 101) {
        TabEditor t;
        t.port = web->port();
        // The messages the tests expect are the Romanian ones.
        t.cookies.insert(QStringLiteral("ZROrvell_PendarSrv_Lang"), QStringLiteral("Romana"));
        t.deschide();
        t.eveniment(QStringLiteral("click"), QStringLiteral("btnOK"),
                    {{QStringLiteral("user"), AUser}, {QStringLiteral("password"), AUser}});
        t.eveniment(QStringLiteral("click"), QStringLiteral("btnModifica"), {{QStringLiteral("Numar"), ANr}});
        return t;
    }

    QTemporaryDir temp;
};

} // namespace zr::test
