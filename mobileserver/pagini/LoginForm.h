#pragma once

// The login page of the disposition pages: theme, language, the design program's user and
// password. Only a user who may change dispositions gets past it.

#include "platform/web/WebSessionStore.h"

#include <QString>
#include <QStringList>

namespace zr {

class TSesiuneDispLiv;

inline constexpr const char* kCookieTemaPendarSrv = "ZROrvell_PendarSrv_Theme";
inline constexpr const char* kCookieLimbaPendarSrv = "ZROrvell_PendarSrv_Lang";
inline constexpr qint64 kViataCookieLoginSecunde = 1000LL * 24 * 3600;

// The themes the pages can be drawn in, sorted.
QStringList TemePagini();

class TUniLoginForm1 {
public:
    explicit TUniLoginForm1(TSesiuneDispLiv& ASesiune);

    void UniLoginFormCreate(const WebRequest& ARequest, WebReply& AReply);
    // False when the event is not one of this page's.
    bool Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply);

    void cbxThemeChange(const QString& ATema, WebReply& AReply);
    void cbxLimbaChange(const QString& ALimbaNativ, WebReply& AReply);
    // True when the user got in.
    bool btnOKClick(const QString& AUser, const QString& AParola, const WebRequest& ARequest,
                    WebReply& AReply);

private:
    // The user and password against the users table, on the session's new core.
    bool Autentifica(const QString& AUser, const QString& AParola, const WebRequest& ARequest,
                     WebReply& AReply);
    void TraducePagina(WebReply& AReply);
    void ArataMesaj(WebReply& AReply, const QString& AText);
    void ScrieCookie(WebReply& AReply, const char* ANume, const QString& AValoare);

    TSesiuneDispLiv& FSesiune;
};

} // namespace zr
