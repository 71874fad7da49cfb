#pragma once

// A page's own settings kept by the browser for its session: the cookie "SetariForm_" + the
// page's name, "|"-separated lines "key=value" (panel heights, check boxes).

#include "platform/web/WebSessionStore.h"

#include <QMap>
#include <QString>

namespace zr {

QString NumeCookieSetariForm(const QString& AForma);
// The settings in the request's cookie; none when it is missing. Lines without "=" or with an
// empty key are skipped; the first of two equal keys wins.
QMap<QString, QString> CitesteSetariForm(const WebRequest& ACerere, const QString& AForma);
// The cookie that keeps ASetari until the browser closes; readable by the page's scripts.
WebCookie CookieSetariForm(const QString& AForma, const QMap<QString, QString>& ASetari);

} // namespace zr
