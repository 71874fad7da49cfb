#pragma once

// A browser tab of the web watch as the server sees it, over loopback.
#include "platform/web/WebServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <httplib.h>

namespace zr::test {

// One browser tab: its session token and the actions of the last answer.
struct Tab {
    int port = 0;
    QString token;
    QJsonArray actiuni;

    QString cookie;        // the Cookie header the tab sends
    QStringList setCookie; // the Set-Cookie headers of the last answer

    QJsonArray post(const char* ACale, const QJsonObject& ACorp) {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(30, 0);
        httplib::Headers h;
        if (!cookie.isEmpty())
            h.emplace("Cookie", cookie.toStdString());
        if (!token.isEmpty())
            h.emplace(WebServer::kSessionHeader, token.toStdString());
        auto r = c.Post(ACale, h, QJsonDocument(ACorp).toJson().toStdString(), "application/json");
        const QJsonObject o =
            r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
        setCookie.clear();
        if (r)
            for (auto [it, end] = r->headers.equal_range("Set-Cookie"); it != end; ++it)
                setCookie.append(QString::fromStdString(it->second));
        if (token.isEmpty())
            token = o.value(QStringLiteral("token")).toString();
        actiuni = o.value(QStringLiteral("actions")).toArray();
        return actiuni;
    }
    void login(const QString& AUser, const QString& AParola) {
        post("/api/event", {{QStringLiteral("event"), QStringLiteral("click")},
                            {QStringLiteral("control"), QStringLiteral("IWButtonLogin")},
                            {QStringLiteral("params"), QJsonObject{{QStringLiteral("user"), AUser},
                                                                   {QStringLiteral("password"), AParola}}}});
    }
    QJsonArray eveniment(const char* AEvent, const QString& AControl, const QJsonObject& AParams = {}) {
        return post("/api/event", {{QStringLiteral("event"), QLatin1String(AEvent)},
                                   {QStringLiteral("control"), AControl},
                                   {QStringLiteral("params"), AParams}});
    }
    QJsonArray click(const QString& AControl, const QJsonObject& AParams = {}) {
        return eveniment("click", AControl, AParams);
    }
    QJsonArray alege(const QString& AControl, const QString& AValoare) {
        return eveniment("change", AControl, {{QStringLiteral("value"), AValoare}});
    }
    // The last action of a type for a control; empty when there is none.
    QJsonObject actiune(const char* ATip, const QString& AControl) const {
        QJsonObject gasit;
        for (const QJsonValue& v : actiuni) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String(ATip) &&
                o.value(QStringLiteral("control")).toString() == AControl)
                gasit = o;
        }
        return gasit;
    }
    // The value of the last action of a type for a control; empty when there is none.
    QString ultim(const char* ATip, const QString& AControl, const char* ACamp) const {
        QString gasit;
        for (const QJsonValue& v : actiuni) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String(ATip) &&
                (AControl.isEmpty() || o.value(QStringLiteral("control")).toString() == AControl))
                gasit = o.value(QLatin1String(ACamp)).toString();
        }
        return gasit;
    }
    QString mesaj() const { return ultim("text", QStringLiteral("IWLabelMesaj"), "text"); }
    QString pagina() const { return ultim("page", {}, "name"); }
};

} // namespace zr::test
