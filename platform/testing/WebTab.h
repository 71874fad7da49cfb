#pragma once

// A browser tab of a web program as its server sees it, over loopback: the session token, the
// cookies a browser sends and keeps, and the actions of the last answer.
#include "platform/web/WebServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <httplib.h>

namespace zr::testing {

struct WebTab {
    int port = 0;
    QString token;
    QString cookie;                 // a Cookie header sent as it stands, for crafted values
    QMap<QString, QString> cookies; // sent percent-encoded, as a browser does
    bool keepCookies = true;        // whether the answers' Set-Cookie headers update `cookies`
    QStringList setCookie;          // the Set-Cookie headers of the last answer
    QJsonArray actions;             // the actions of the last answer
    int status = 0;                 // of the last answer; 0 when none came
    int readTimeoutSeconds = 30;
    bool expectOk = false; // whether every answer must be a plain 200

    QJsonArray post(const char* APath, const QJsonObject& ABody) {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(readTimeoutSeconds, 0);
        httplib::Headers h;
        QStringList perechi;
        if (!cookie.isEmpty())
            perechi.append(cookie);
        for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
            perechi.append(it.key() + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        if (!perechi.isEmpty())
            h.emplace("Cookie", perechi.join(QStringLiteral("; ")).toStdString());
        if (!token.isEmpty())
            h.emplace(WebServer::kSessionHeader, token.toStdString());
        auto r = c.Post(APath, h, QJsonDocument(ABody).toJson().toStdString(), "application/json");
        status = r ? r->status : 0;
        if (expectOk) {
            EXPECT_EQ(status, 200) << APath;
        }
        const QJsonObject o =
            r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
        setCookie.clear();
        if (r)
            for (auto [it, end] = r->headers.equal_range("Set-Cookie"); it != end; ++it) {
                // httplib's client hands header values over percent-decoded, so the value ends
                // where the server's attributes begin.
                const QString linie = QString::fromStdString(it->second);
                setCookie.append(linie);
                if (!keepCookies)
                    continue;
                const qsizetype egal = linie.indexOf(u'=');
                qsizetype sfarsit = linie.indexOf(QStringLiteral("; Path="));
                if (sfarsit < 0)
                    sfarsit = linie.indexOf(u';');
                cookies.insert(linie.left(egal),
                               sfarsit < 0 ? linie.mid(egal + 1) : linie.mid(egal + 1, sfarsit - egal - 1));
            }
        if (token.isEmpty())
            token = o.value(QStringLiteral("token")).toString();
        actions = o.value(QStringLiteral("actions")).toArray();
        return actions;
    }

    // A new session in this tab, as a page load starts one.
    QJsonArray open() {
        token.clear();
        return post("/api/session", {});
    }

    QJsonArray event(const QString& AEvent, const QString& AControl, const QJsonObject& AParams = {}) {
        return post("/api/event", {{QStringLiteral("event"), AEvent},
                                   {QStringLiteral("control"), AControl},
                                   {QStringLiteral("params"), AParams}});
    }

    // A file of the tab's session, as the page fetches it.
    httplib::Result file(const QString& AName) const {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(readTimeoutSeconds, 0);
        return c.Get(("/api/file/" + AName).toStdString(),
                     {{WebServer::kSessionHeader, token.toStdString()}});
    }

    // The last action of a type for a control (any control when empty); empty when none.
    QJsonObject last(const char* AType, const QString& AControl = {}) const {
        QJsonObject gasit;
        for (const QJsonValue& v : actions) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String(AType) &&
                (AControl.isEmpty() || o.value(QStringLiteral("control")).toString() == AControl))
                gasit = o;
        }
        return gasit;
    }
};

} // namespace zr::testing
