#pragma once

// A browser tab of the web watch as the server sees it, over loopback. It sends the Cookie header
// it was given as it stands, and keeps none of the answers' cookies.
#include "platform/testing/WebTab.h"

namespace zr::test {

struct Tab : testing::WebTab {
    Tab() { keepCookies = false; }

    void login(const QString& AUser, const QString& AParola) {
        click(QStringLiteral("IWButtonLogin"),
              {{QStringLiteral("user"), AUser}, {QStringLiteral("password"), AParola}});
    }
    QJsonArray eveniment(const char* AEvent, const QString& AControl, const QJsonObject& AParams = {}) {
        return event(QLatin1String(AEvent), AControl, AParams);
    }
    QJsonArray click(const QString& AControl, const QJsonObject& AParams = {}) {
        return eveniment("click", AControl, AParams);
    }
    QJsonArray alege(const QString& AControl, const QString& AValoare) {
        return eveniment("change", AControl, {{QStringLiteral("value"), AValoare}});
    }
    QJsonObject actiune(const char* ATip, const QString& AControl) const { return last(ATip, AControl); }
    // The value of the last action of a type for a control; empty when there is none.
    QString ultim(const char* ATip, const QString& AControl, const char* ACamp) const {
        return last(ATip, AControl).value(QLatin1String(ACamp)).toString();
    }
    QString mesaj() const { return ultim("text", QStringLiteral("IWLabelMesaj"), "text"); }
    QString pagina() const { return ultim("page", {}, "name"); }
};

} // namespace zr::test
