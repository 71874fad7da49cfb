#pragma once

// The messages of the print agent, the program on the browser's computer that prints on its
// printers. Every byte string travels as upper-case hex text.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zr {

// The port the agent listens on for the page's WebSocket.
inline constexpr int kPortAgentTiparire = 56001;

QString HexOcteti(const QByteArray& AOcteti);
// Decodes pair by pair and stops at the first pair that is not two hex digits (an odd last
// digit included): the bytes decoded so far.
QByteArray OctetiDinHex(QStringView AHex);

// A printer name as the agent takes it: hex of its UTF-16 little-endian bytes.
QString ImprimantaInHex(const QString& ANume);
// The agent's printer list (hex of UTF-16 little-endian text, one name a line): the names.
QStringList ImprimanteDinHex(const QString& APrnList);

struct TComandaTiparire {
    int DocIndex = 0; // 0-based
    int NrBucatiTotal = 1;
    QString Imprimanta; // empty: the agent's default printer
    QByteArray Document;
    QString TexteSupHex; // the extra-texts table already in hex, empty when there is none
};

// The print order the page sends to the agent: JSON text with its keys in the agent's order.
QByteArray ComandaTiparireJson(const TComandaTiparire& AComanda);

} // namespace zr
