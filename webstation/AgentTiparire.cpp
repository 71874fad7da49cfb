/*
 * Turns a print order into the JSON text sent to the printing agent, and the agent's printer list
 * back into names. Printer names and the document travel as hex digits inside JSON strings. The
 * functions share no state, and the list is decoded in two steps, hex to bytes and bytes to UTF-16
 * text.
 */
#include "webstation/AgentTiparire.h"

#include "foundation/FunctiiGenerale.h"
#include "platform/AsciiText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace zr {

QString HexOcteti(const QByteArray& AOcteti) {
    return QString::fromLatin1(AOcteti.toHex().toUpper());
}

// Stops at the first pair that is not hex and keeps the bytes before it: "41G0" gives one byte,
// 0x41. A single last digit is dropped.
QByteArray OctetiDinHex(QStringView AHex) {
    QByteArray out;
    out.reserve(AHex.size() / 2);
    for (qsizetype i = 0; i + 1 < AHex.size(); i += 2) {
        const int hi = asciiHexDigit(AHex[i].unicode());
        const int lo = asciiHexDigit(AHex[i + 1].unicode());
        if (hi < 0 || lo < 0)
            break;
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

QString ImprimantaInHex(const QString& ANume) {
    return TextUnicodeInHex(ANume);
}

QStringList ImprimanteDinHex(const QString& APrnList) {
    const QByteArray octeti = OctetiDinHex(APrnList);
    QString text;
    text.reserve(octeti.size() / 2);
    // Low byte first: 41 00 is "A". The unsigned casts keep a byte from 0x80 up from spreading its
    // sign over the high byte.
    for (qsizetype i = 0; i + 1 < octeti.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(octeti[i]) |
                                                (static_cast<unsigned char>(octeti[i + 1]) << 8))));
    QStringList nume = text.split(QStringLiteral("\r\n"));
    // The list ends with a line break; an empty last line is no printer.
    while (!nume.isEmpty() && nume.last().isEmpty())
        nume.removeLast();
    return nume;
}

QByteArray ComandaTiparireJson(const TComandaTiparire& AComanda) {
    // The agent is a peer that may read the keys in order: a JSON object of Qt would sort them.
    const std::pair<const char*, QJsonValue> chei[] = {
        {"action", QStringLiteral("print")},       {"docIndex", AComanda.DocIndex},
        {"NrBucatiTotal", AComanda.NrBucatiTotal}, {"PrnName", ImprimantaInHex(AComanda.Imprimanta)},
        {"doc", HexOcteti(AComanda.Document)},     {"cdsTexteSup", AComanda.TexteSupHex},
    };
    QByteArray out("{");
    for (const auto& [cheie, valoare] : chei) {
        if (out.size() > 1)
            out.append(',');
        // QJsonDocument takes only an array or an object, so the value is wrapped and the brackets
        // are cut off: [3] becomes 3, with strings already quoted and escaped.
        const QByteArray v = QJsonDocument(QJsonArray{valoare}).toJson(QJsonDocument::Compact);
        out.append('"').append(cheie).append("\":").append(v.mid(1, v.size() - 2));
    }
    return out.append('}');
}

} // namespace zr
