#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace zr {

// One event the page posts: {"event": name, "control": name, "params": {name: text}}.
struct WebEvent {
    QString event;
    QString control;
    QMap<QString, QString> params;
    QString param(const QString& name) const { return params.value(name); }
};

// The event of a request body, or none when it is not one: not a JSON object, names that are
// not plain identifiers, parameters that are not scalars, or beyond the size limits.
std::optional<WebEvent> parseWebEvent(const QByteArray& body);
// Letters, digits, '_', '-', '.', 1 to 64 of them.
bool isPlainName(const QString& name);
// A file name the server offers or accepts: a plain name with an extension, no leading dot.
bool isSafeFileName(const QString& name);
// A host name or address a page may connect to (print agent): DNS labels, IPv4 or IPv6.
bool isSafeHost(const QString& host);

// What the server answers: a list of typed actions that the page applies in order. The
// server never sends script text; every value here is data.
class WebActions {
public:
    WebActions& setText(const QString& control, const QString& text);
    // "#rrggbb", or empty for the page's own colour.
    WebActions& setColor(const QString& control, const QString& color);
    WebActions& setVisible(const QString& control, bool visible);
    WebActions& setValue(const QString& control, const QJsonValue& value);
    WebActions& setOptions(const QString& control, const QStringList& items, const QString& selected);
    WebActions& focus(const QString& control);
    // Shows one of the page's views ("login", "main", ...).
    WebActions& showPage(const QString& name);
    // A grid: columns [{field, title, checkbox, visible}] and rows of field -> value.
    WebActions& grid(const QString& control, const QJsonArray& columns, const QJsonArray& rows,
                     const QString& layoutName);
    // A file of the session shown as a picture in a control.
    WebActions& picture(const QString& control, const QString& sessionFile);
    // Plays a sound file of the server's files folder; EArgumentOutOfRange for an unsafe name.
    WebActions& sound(const QString& fileName);
    // Hands a session file to the print agent; EArgumentOutOfRange for an unsafe host or name.
    WebActions& print(const QString& host, const QString& sessionFile, const QString& printer);
    WebActions& dialog(const QString& name, bool open);
    WebActions& download(const QString& sessionFile);
    WebActions& message(const QString& text);
    // A client-side switch of the page's scripts (capture on/off, ...).
    WebActions& state(const QString& name, const QJsonValue& value);
    WebActions& fullScreen();
    // The session is gone: the page reloads and starts a new one.
    WebActions& restart();
    // Any other typed action a page defines; the type must be a plain name.
    WebActions& add(const QString& type, QJsonObject fields);

    const QJsonArray& list() const { return m_list; }
    bool isEmpty() const { return m_list.isEmpty(); }
    void append(const WebActions& other);

private:
    QJsonArray m_list;
};

} // namespace zr
