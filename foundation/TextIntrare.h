#pragma once

// Input is text, checked at the edge: a code, place, name or note that comes from a scanner, a
// page or a device is refused when it holds control characters or is longer than the column it
// is meant for; and user text in a LIKE pattern stands for itself.
#include <QMap>
#include <QString>

#include <functional>

namespace zr {

// The widest code column a scanned code is compared with (transport and article codes).
inline constexpr int kLungimeMaximaCod = 50;
// Places, stations and user names (the log's and the locations' columns).
inline constexpr int kLungimeMaximaLocatie = 64;
// A one-line text of a station's frame (window code, text of the order's elements).
inline constexpr int kLungimeMaximaText = 100;

// True when the text holds a C0 control character (NUL included) or DEL; with ARanduri, tab,
// line feed and carriage return are let through (the notes and lists of several lines).
bool AreCaractereDeControl(const QString& AText, bool ARanduri = false);

// Empty when the text may be used; otherwise the user's message, translated by ATraduce.
QString MotivTextRefuzat(const QString& AText, int ALungimeMaxima,
                         const std::function<QString(const QString&)>& ATraduce, bool ARanduri = false);

// The first refusal among the fields of a page's event (empty when all may be used): the fields
// named in ALimite are of one line and at most their column's size (codes, places, names); any
// other may hold several lines and is checked for control characters only (the protocol bounds
// its size).
QString MotivCampuriRefuzate(const QMap<QString, QString>& AParametri, const QMap<QString, int>& ALimite,
                             const std::function<QString(const QString&)>& ATraduce);

// The escape character of every LIKE built from user text; SQL adds kLikeEscape after the pattern.
inline constexpr char16_t kCaracterEscapeLike = u'!';
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '!'");
// The text with %, _ and the escape character escaped, so that each stands for itself.
QString EscapeLike(const QString& AText);

} // namespace zr
