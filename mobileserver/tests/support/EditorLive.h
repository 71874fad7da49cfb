#pragma once

// The disposition pages' server on loopback with the editor registered, over the schema tool's
// demo factory on a live server: dispositions 101 and 102 of "livrare", order 3 of 2026 in none.
#include "foundation/LimitareLogin.h"
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/pagini/DispLivEditor_UI.h"
#include "mobileserver/pagini/ServerPagini.h"
#include "mobileserver/tests/support/DispLivLive.h"
#include "platform/web/WebServer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

namespace zr::test {

// One browser tab: its session token, the cookies it keeps and the actions of the last answer.
struct TabEditor {
    int port = 0;
    QString token;
    QMap<QString, QString> cookies;
    QJsonArray actiuni;

    QJsonArray post(const char* ACale, const QJsonObject& ACorp) {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(60, 0);
        httplib::Headers h;
        QStringList cc;
        for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
            cc.append(it.key() + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        if (!cc.isEmpty())
            h.emplace("Cookie", cc.join(QStringLiteral("; ")).toStdString());
        if (!token.isEmpty())
            h.emplace(WebServer::kSessionHeader, token.toStdString());
        auto r = c.Post(ACale, h, QJsonDocument(ACorp).toJson().toStdString(), "application/json");
        EXPECT_TRUE(r && r->status == 200) << ACale;
        const QJsonObject o =
            r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
        if (r)
            for (auto [it, end] = r->headers.equal_range("Set-Cookie"); it != end; ++it) {
                const QString s = QString::fromStdString(it->second);
                const QString pereche = s.section(u';', 0, 0);
                const qsizetype egal = pereche.indexOf(u'=');
                cookies.insert(pereche.left(egal),
                               QUrl::fromPercentEncoding(pereche.mid(egal + 1).toLatin1()));
            }
        if (token.isEmpty())
            token = o.value(QStringLiteral("token")).toString();
        actiuni = o.value(QStringLiteral("actions")).toArray();
        return actiuni;
    }
    QJsonArray deschide() {
        token.clear();
        return post("/api/session", {});
    }
    QJsonArray eveniment(const QString& AEv, const QString& AControl, const QJsonObject& AParam = {}) {
        return post("/api/event", {{QStringLiteral("event"), AEv},
                                   {QStringLiteral("control"), AControl},
                                   {QStringLiteral("params"), AParam}});
    }
    // The last action of a type (and control, when given).
    QJsonObject ultima(const char* ATip, const QString& AControl = {}) const {
        QJsonObject gasit;
        for (const QJsonValue& v : actiuni) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String(ATip) &&
                (AControl.isEmpty() || o.value(QStringLiteral("control")).toString() == AControl))
                gasit = o;
        }
        return gasit;
    }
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

        limitare = std::make_unique<TLimitareLogin>(100, std::chrono::seconds(60));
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
