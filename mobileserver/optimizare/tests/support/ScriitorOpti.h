/*
 * Every writing call appends little-endian bytes to one growing buffer and returns the writer, so
 * a test spells out a document as a chain in the order of its fields. Blocks nest by call order
 * alone: a profile is opened, each bar is opened, filled with pieces and closed, then the profile
 * is closed. The counts given to the opening calls are written as they are and not compared with
 * the blocks that follow. The version set at construction decides the header text and which fields
 * a piece has.
 */
#pragma once

// A small writer of binary optimisation documents for the tests, written from the layout the
// reader expects: little-endian numbers, texts as a 32-bit count and one byte per character,
// and for version 07 a data packet of extra fields after every piece.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/PacketCodec.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include <cstring>

namespace zr::test {

class ScriitorOpti {
public:
    explicit ScriitorOpti(int versiune) : FVer(versiune) {}

    int Versiune() const { return FVer; }
    // Hands out the buffer itself, not a copy, so a caller can change or cut bytes already
    // written; later calls append to whatever is then left.
    QByteArray& Octeti() { return FB; }

    ScriitorOpti& Int32(qint32 v) { return Adauga(qToLittleEndian(v)); }
    ScriitorOpti& Int64(qint64 v) { return Adauga(qToLittleEndian(v)); }
    // The bit pattern is moved into an integer first, because byte order is swapped on integers:
    // 1.0 is 3FF0000000000000 and is stored from 00 up to F0 3F.
    ScriitorOpti& Double(double v) {
        quint64 b;
        std::memcpy(&b, &v, sizeof b);
        return Adauga(qToLittleEndian(b));
    }
    ScriitorOpti& Byte(quint8 v) {
        FB.append(static_cast<char>(v));
        return *this;
    }
    // The count is in bytes, so the caller must pass text already in a one-byte encoding. An empty
    // text is just four zero bytes.
    ScriitorOpti& Text(const QByteArray& octeti) {
        Int32(static_cast<qint32>(octeti.size()));
        FB.append(octeti);
        return *this;
    }
    ScriitorOpti& Text(const char* text) { return Text(QByteArray(text)); }

    // The version is padded to two digits: 7 gives "OptiProfile 07", 14 characters, so 18 bytes
    // with the count.
    ScriitorOpti& Antet() {
        return Text(QStringLiteral("OptiProfile %1").arg(FVer, 2, 10, QLatin1Char('0')).toLatin1());
    }

    // A profile block up to its bars; the bars follow, then InchideProfil.
    ScriitorOpti& DeschideProfil(const char* cod, bool otel, int nrBare) {
        Text("S70").Text(cod).Text("M1").Text("9016").Text("Alb").Text("Toc 70");
        Byte(otel ? 1 : 0);
        Double(12.5).Int64(40).Int64(3).Int64(37);
        Byte(0xEE); // not used
        Double(4.0).Byte(1).Byte(1);
        Int32(-99); // not used
        Int32(600).Int32(250).Byte(1).Byte(0);
        Byte(0xEE); // not used
        Text("G-A");
        // The count closes the block, so the bars must start right after it; with 0, InchideProfil
        // comes next.
        return Int32(nrBare);
    }
    ScriitorOpti& InchideProfil() {
        Double(-1.0); // not used
        return Double(0.93).Double(120.5).Double(30.25).Int32(2).Int32(3).Int32(4);
    }

    ScriitorOpti& DeschideBara(qint32 lung, bool bara, int nrPiese) {
        return Int32(lung).Byte(bara ? 1 : 0).Int32(nrPiese);
    }
    ScriitorOpti& InchideBara(double lungRamas, bool rest) { return Double(lungRamas).Byte(rest ? 1 : 0); }

    // One piece with distinct values per field; `extra` are the (code, ValFloat, ValString)
    // rows of a version 07 piece.
    ScriitorOpti& Piesa(double lungTaiere, const QList<std::tuple<QString, QVariant, QVariant>>& extra = {}) {
        Double(lungTaiere).Double(1201).Double(1202).Double(1203);
        Text("OT1").Double(1100);
        Double(45).Double(90).Double(44.5).Double(89.5);
        Text("b1").Text("b2").Byte(1).Byte(0);
        Text("Sus").Text("DA").Double(2.5);
        Text("CMD-1").Text("Client SRL").Text("F1").Text("Fereastra").Text("OB1").Text("Living");
        Text("CL-9").Text("OF-77");
        Int32(77).Double(45356.25).Int32(4242);
        if (FVer >= 3)
            Int32(2026001);
        Text("INT-1").Int32(5);
        if (FVer >= 6)
            Int32(31);
        Int32(2).Int32(3).Text("img.png").Text("PVC");
        // This slot is present in every version but changes type: before 3 it is a text, from 3 on
        // a 32-bit number.
        if (FVer >= 3)
            Int32(901);
        else
            Text("text in place of the unique profile");
        if (FVer >= 4)
            Double(33.5);
        if (FVer >= 5) {
            Int32(501).Int32(502).Text("Roto").Text("NT").Text("Set1").Int32(503);
            for (int i = 1; i <= 8; ++i)
                Double(600 + i);
        }
        // An exact match, unlike the thresholds above: other versions drop `extra`, while version
        // 7 writes a packet even when the list is empty.
        if (FVer == 7)
            CampuriExtra(extra);
        return *this;
    }

    ScriitorOpti& CampuriExtra(const QList<std::tuple<QString, QVariant, QVariant>>& randuri) {
        const QByteArray p = PachetExtra(randuri);
        Int32(static_cast<qint32>(p.size()));
        FB.append(p);
        return *this;
    }

    // Static, so a packet can be built without a document around it.
    static QByteArray PachetExtra(const QList<std::tuple<QString, QVariant, QVariant>>& randuri) {
        DataPacket p;
        PacketField cod;
        cod.name = QStringLiteral("Cod");
        cod.type = PacketFieldType::WideString;
        cod.size = 30;
        PacketField valFloat;
        valFloat.name = QStringLiteral("ValFloat");
        valFloat.type = PacketFieldType::Float;
        PacketField valString;
        valString.name = QStringLiteral("ValString");
        valString.type = PacketFieldType::WideString;
        valString.size = 200;
        PacketField alta; // a column the reader ignores
        alta.name = QStringLiteral("Alta");
        alta.type = PacketFieldType::Int32;
        p.fields = {cod, valFloat, valString, alta};
        for (const auto& [c, f, t] : randuri) {
            PacketRow r;
            // Values are matched to columns by position, so this order must stay that of p.fields
            // above.
            r.values = {c, f, t, 1};
            p.rows.append(r);
        }
        return writeDataPacket(p);
    }

private:
    // Copies the value as it lies in memory: the caller must have put it in little-endian order
    // already, and its type decides the width, 4 bytes for a qint32.
    template <typename T> ScriitorOpti& Adauga(T v) {
        FB.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }

    int FVer;
    QByteArray FB;
};

} // namespace zr::test
