#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zr {

// ZIP archives held in memory (deflate or stored entries, no encryption).

// Largest entry the readers unpack unless told otherwise.
constexpr qint64 kDefaultZipEntryCap = 256ll * 1024 * 1024;

struct ZipEntry {
    QString name;
    QByteArray data;
};

// The first entry of the archive in `zip`, unpacked. Empty input or an archive without
// entries gives nothing. Raises EZipError when the bytes are no readable ZIP, when the
// entry is encrypted or packed with an unknown method, when its check sum is wrong, and
// when its declared or actual uncompressed size passes `maxSize`.
std::optional<ZipEntry> readFirstZipEntry(const QByteArray& zip, qint64 maxSize = kDefaultZipEntryCap);

// A ZIP archive with the one entry `name` holding `data`, deflated. Raises EZipError when
// the library refuses (an empty name, for one).
QByteArray writeSingleEntryZip(const QString& name, const QByteArray& data);

} // namespace zr
