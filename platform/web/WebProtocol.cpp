/*
 * Checks and converts what passes between a page and its server as JSON. parseWebEvent() turns a
 * request body into an event with text parameters, or refuses it as a whole. WebActions collects
 * the answer: its methods check their arguments where a rule applies, then go through add(), which
 * stores one object per action in call order. The name, file and host checks at the top serve both
 * directions. Bad input from the page gives nullopt, while a bad argument from the server's own
 * code throws.
 */
#include "platform/web/WebProtocol.h"

#include "platform/Exceptions.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zr {

namespace {

constexpr int kMaxParams = 64;
constexpr int kMaxParamText = 64 * 1024;

// ASCII only, by design of the comparisons: an accented letter, a space, a slash or a colon does
// not pass.
bool plainChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'.';
}

} // namespace

bool isPlainName(const QString& name) {
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!plainChar(c))
            return false;
    return true;
}

// Slashes are already refused by isPlainName(). A leading dot would make a hidden file or a parent
// folder, and a leading dash could be read as an option by a command.
bool isSafeFileName(const QString& name) {
    if (!isPlainName(name) || name.startsWith(u'.') || name.startsWith(u'-') ||
        name.contains(QStringLiteral("..")))
        return false;
    const int dot = name.lastIndexOf(u'.');
    // Text is needed on both sides of the last dot: "a.pdf" passes, "a." and "pdf" do not.
    return dot > 0 && dot < name.size() - 1;
}

bool isSafeHost(const QString& host) {
    if (host.isEmpty() || host.size() > 253)
        return false;
    // Addresses are tried first because an IPv6 one has colons, which the label pattern refuses.
    QHostAddress a;
    if (a.setAddress(host))
        return true;
    // One label is 1 to 63 characters (1 + 61 + 1) with no dash at either end. An empty label, as
    // in "a..b", fails too.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    for (const QString& part : host.split(u'.'))
        if (!label.match(part).hasMatch())
            return false;
    return true;
}

std::optional<WebEvent> parseWebEvent(const QByteArray& body) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    WebEvent e;
    // toString() gives empty text for a missing or non-text value. That refuses the event below,
    // but for the control it only means that none was named.
    e.event = o.value(QStringLiteral("event")).toString();
    e.control = o.value(QStringLiteral("control")).toString();
    if (!isPlainName(e.event) || (!e.control.isEmpty() && !isPlainName(e.control)))
        return std::nullopt;
    // Missing or null params make a valid event without parameters; a list or a bare value in
    // their place refuses it.
    const QJsonValue pv = o.value(QStringLiteral("params"));
    if (pv.isUndefined() || pv.isNull())
        return e;
    if (!pv.isObject())
        return std::nullopt;
    const QJsonObject p = pv.toObject();
    if (p.size() > kMaxParams)
        return std::nullopt;
    // Values become text: true gives "1" and 5 gives "5". Seventeen digits let the same double be
    // read back, at the price of 0.1 becoming "0.10000000000000001". Null, lists and nested
    // objects refuse the whole event.
    for (auto it = p.begin(); it != p.end(); ++it) {
        if (!isPlainName(it.key()))
            return std::nullopt;
        QString v;
        if (it->isString())
            v = it->toString();
        else if (it->isBool())
            v = it->toBool() ? QStringLiteral("1") : QStringLiteral("0");
        else if (it->isDouble())
            v = QString::number(it->toDouble(), 'g', 17);
        else
            return std::nullopt;
        // Measured after the conversion, in UTF-16 units and for one value, not for the sum of
        // them.
        if (v.size() > kMaxParamText)
            return std::nullopt;
        e.params.insert(it.key(), v);
    }
    return e;
}

// The check comes before the list is touched, so a throw leaves the actions collected so far as
// they were. Returning the object allows calls to be chained.
WebActions& WebActions::add(const QString& type, QJsonObject fields) {
    if (!isPlainName(type))
        throw EArgumentOutOfRange(QStringLiteral("Not an action type: ") + type);
    // Inserted last, so it replaces a "type" that the fields may already hold.
    fields.insert(QStringLiteral("type"), type);
    m_list.append(fields);
    return *this;
}

WebActions& WebActions::setText(const QString& control, const QString& text) {
    return add(QStringLiteral("text"),
               {{QStringLiteral("control"), control}, {QStringLiteral("text"), text}});
}

WebActions& WebActions::setColor(const QString& control, const QString& color) {
    static const QRegularExpression rgb(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    // Empty text passes and is sent as it is; otherwise six hex digits are required, so "#1a2B3c"
    // passes and "#fff" throws.
    if (!color.isEmpty() && !rgb.match(color).hasMatch())
        throw EArgumentOutOfRange(QStringLiteral("Not a colour: ") + color);
    return add(QStringLiteral("color"),
               {{QStringLiteral("control"), control}, {QStringLiteral("color"), color}});
}

WebActions& WebActions::setVisible(const QString& control, bool visible) {
    return add(QStringLiteral("visible"),
               {{QStringLiteral("control"), control}, {QStringLiteral("visible"), visible}});
}

WebActions& WebActions::setValue(const QString& control, const QJsonValue& value) {
    return add(QStringLiteral("value"),
               {{QStringLiteral("control"), control}, {QStringLiteral("value"), value}});
}

WebActions& WebActions::setOptions(const QString& control, const QStringList& items,
                                   const QString& selected) {
    // The selected text is not compared with the items; both are sent as given.
    return add(QStringLiteral("options"), {{QStringLiteral("control"), control},
                                           {QStringLiteral("items"), QJsonArray::fromStringList(items)},
                                           {QStringLiteral("selected"), selected}});
}

WebActions& WebActions::focus(const QString& control) {
    return add(QStringLiteral("focus"), {{QStringLiteral("control"), control}});
}

WebActions& WebActions::showPage(const QString& name) {
    if (!isPlainName(name))
        throw EArgumentOutOfRange(QStringLiteral("Not a page: ") + name);
    return add(QStringLiteral("page"), {{QStringLiteral("name"), name}});
}

WebActions& WebActions::grid(const QString& control, const QJsonArray& columns, const QJsonArray& rows,
                             const QString& layoutName) {
    return add(QStringLiteral("grid"), {{QStringLiteral("control"), control},
                                        {QStringLiteral("columns"), columns},
                                        {QStringLiteral("rows"), rows},
                                        {QStringLiteral("layout"), layoutName}});
}

WebActions& WebActions::picture(const QString& control, const QString& sessionFile) {
    // An empty name is allowed here and sent on, unlike in download(), sound() and print(), where
    // a file must be named.
    if (!sessionFile.isEmpty() && !isSafeFileName(sessionFile))
        throw EArgumentOutOfRange(QStringLiteral("Not a file name: ") + sessionFile);
    return add(QStringLiteral("picture"),
               {{QStringLiteral("control"), control}, {QStringLiteral("file"), sessionFile}});
}

WebActions& WebActions::sound(const QString& fileName) {
    if (!isSafeFileName(fileName))
        throw EArgumentOutOfRange(QStringLiteral("Not a sound file name: ") + fileName);
    return add(QStringLiteral("sound"), {{QStringLiteral("file"), fileName}});
}

WebActions& WebActions::print(const QString& host, const QString& sessionFile, const QString& printer) {
    // Both checks run before add(), so a bad host or file name leaves no half-made print action in
    // the list.
    if (!isSafeHost(host))
        throw EArgumentOutOfRange(QStringLiteral("Not a host name: ") + host);
    if (!isSafeFileName(sessionFile))
        throw EArgumentOutOfRange(QStringLiteral("Not a file name: ") + sessionFile);
    return add(QStringLiteral("print"), {{QStringLiteral("host"), host},
                                         {QStringLiteral("file"), sessionFile},
                                         {QStringLiteral("printer"), printer}});
}

WebActions& WebActions::dialog(const QString& name, bool open) {
    return add(QStringLiteral("dialog"), {{QStringLiteral("name"), name}, {QStringLiteral("open"), open}});
}

WebActions& WebActions::download(const QString& sessionFile) {
    if (!isSafeFileName(sessionFile))
        throw EArgumentOutOfRange(QStringLiteral("Not a file name: ") + sessionFile);
    return add(QStringLiteral("download"), {{QStringLiteral("file"), sessionFile}});
}

WebActions& WebActions::message(const QString& text) {
    return add(QStringLiteral("message"), {{QStringLiteral("text"), text}});
}

WebActions& WebActions::state(const QString& name, const QJsonValue& value) {
    return add(QStringLiteral("state"), {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
}

WebActions& WebActions::fullScreen() {
    // No fields of its own: the action consists of its type alone.
    return add(QStringLiteral("fullscreen"), {});
}

WebActions& WebActions::restart() {
    return add(QStringLiteral("restart"), {});
}

// Puts the other list's actions behind the present ones in their order, without checking them
// again.
void WebActions::append(const WebActions& other) {
    for (const QJsonValue& v : other.m_list)
        m_list.append(v);
}

} // namespace zr
