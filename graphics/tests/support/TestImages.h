#pragma once

// Pictures the graphics tests build in memory.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <initializer_list>

namespace zr::test {

// The picture as a file of the format ("PNG", "JPG", "BMP"...) would hold it.
inline QByteArray encoded(const QImage& AImage, const char* AFormat) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    AImage.save(&buf, AFormat);
    return bytes;
}

// A picture of one colour.
inline QImage solid(int w, int h, Qt::GlobalColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

inline void putU32(QByteArray& b, quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

inline QByteArray emfRecord(quint32 type, std::initializer_list<quint32> payload) {
    QByteArray r;
    putU32(r, type);
    putU32(r, 8 + 4 * static_cast<quint32>(payload.size()));
    for (quint32 v : payload)
        putU32(r, v);
    return r;
}

// A metafile of 100 x 50 pixels (its frame in hundredths of a millimetre) with a red
// rectangle from (10, 10) to (90, 40).
inline QByteArray redRectangleMetafile(bool withEnd = true) {
    QByteArray body =
        emfRecord(39, {1, 0, 0x0000FF, 0}) + emfRecord(37, {1}) + emfRecord(43, {10, 10, 90, 40});
    if (withEnd)
        body += emfRecord(14, {0, 16, 20});
    QByteArray h;
    putU32(h, 1);
    putU32(h, 88);
    for (quint32 v : {0u, 0u, 99u, 49u, 0u, 0u, 2646u, 1323u})
        putU32(h, v);
    putU32(h, 0x464D4520u);
    putU32(h, 0x10000u);
    putU32(h, 88 + static_cast<quint32>(body.size()));
    putU32(h, 5);
    putU32(h, 2);
    for (quint32 v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u})
        putU32(h, v);
    return h + body;
}

} // namespace zr::test
