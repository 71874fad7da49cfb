#pragma once

// The disposition editor's page served on loopback by the web kit, over the schema tool's demo
// factory on a live server: dispositions 101 and 102 of "livrare", order 3 of 2026 in none.
// Each browser session logs its user in on its own core and opens the editor on a disposition,
// as the list page does after "Modifică".
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/pagini/DispLivEditor_UI.h"
#include "mobileserver/tests/support/DispLivLive.h"
#include "platform/web/WebServer.h"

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
    // Who the next browser session logs in as, and which disposition it opens.
    QString user = QStringLiteral("livrare");
    int dispozitie = 101;
    std::unique_ptr<WebServer> web;

    class Sesiune : public WebSessionHandler {
    public:
        Sesiune(const WebSessionInfo& AInfo, const QString& AUser, int ANr, const QString& ACale) {
            TOptiuniCoreOrvell o;
            o.CaleProgram = ACale;
            o.NumeProgram = QStringLiteral("ZROrvell_PendarSrv");
            o.NumeCalculator = [] { return QStringLiteral("SRV-TEST"); };
            o.CeasLocal = [] { return kAcum; };
            o.CeasServer = [] { return kAcum; };
            core = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{},
                                                             TFunctMsgDlg{}, mesaje, QString(), false, o);
            TMesajLogin msg = mlOK;
            if (!core->LoginZR(AUser, AUser, msg))
                throw EDatabaseError(QStringLiteral("login of ") + AUser);
            model = std::make_unique<TDispLivBaza>(*core);
            model->DeschideTabele();
            model->uqDispLiv().Locate(QStringLiteral("Numar"), ANr);
            pagina = std::make_unique<TfrmEditDispLiv>(*core, *model, AInfo.folder);
            pagina->LaInchidere = [](WebReply& r) { r.actions.showPage(QStringLiteral("main")); };
        }
        ~Sesiune() override {
            pagina.reset();
            model.reset();
        }
        void opened(const WebRequest& ARequest, WebReply& AReply) override {
            pagina->UniFormCreate(ARequest, AReply);
        }
        void event(const WebEvent& AEvent, const WebRequest&, WebReply& AReply) override {
            if (!pagina->Eveniment(AEvent, AReply))
                AReply.actions.message(QStringLiteral("?"));
        }

        QStringList mesaje;
        std::unique_ptr<TDataModuleOrvellClient> core;
        std::unique_ptr<TDispLivBaza> model;
        std::unique_ptr<TfrmEditDispLiv> pagina;
    };

    void SetUp() override {
        CoreSchemaLive::SetUp();
        if (IsSkipped())
            return;
        creeazaFabricaDispozitii(QStringLiteral("zr_dleditor"));
        ASSERT_FALSE(HasFatalFailure());

        WebServerSettings w;
        w.bindAddress = QStringLiteral("127.0.0.1");
        w.tempFolder = temp.path() + u'/';
        w.staticRoots = {QStringLiteral(ZR_MOBILESERVER_DIR "/tests/browser"),
                         QStringLiteral(ZR_MOBILESERVER_DIR "/www")};
        w.mounts = {{QStringLiteral("webkit"), QStringLiteral(ZR_MOBILESERVER_DIR "/../webkit/js")},
                    {QStringLiteral("tabulator"), QStringLiteral(ZR_NODE_MODULES "/tabulator-tables/dist")}};
        w.indexFile = QStringLiteral("editor-test.html");
        const QString cale = prog.path();
        web = std::make_unique<WebServer>(w, [this, cale](const WebSessionInfo& i) {
            return std::make_unique<Sesiune>(i, user, dispozitie, cale);
        });
        ASSERT_TRUE(web->start());
    }

    void TearDown() override {
        if (web)
            web->stop();
        web.reset();
        CoreSchemaLive::TearDown();
    }

    TabEditor tab() {
        TabEditor t;
        t.port = web->port();
        return t;
    }

    QTemporaryDir temp;
};

} // namespace zr::test
