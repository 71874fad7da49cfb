#pragma once

#include "platform/dataset/DataPacket.h"

#include <QByteArray>

#include <functional>

namespace zr {

// The binary form of the client-dataset data packet (the ".cds" file).
//
// Reading checks every count, length and offset against the bytes at hand and raises
// EDataSetError for anything malformed or not supported (nested, object and array
// fields). A packet holding a change log gives each row once, in its current version,
// with its status (see DataPacket.h). ANSI text is decoded through the code-page
// setting (CodePage.h).
DataPacket readDataPacket(const QByteArray& bytes);
// The same packet with its description first (no rows) and then its rows one at a time, so that
// a table can take each row as it comes instead of holding every row twice.
void readDataPacket(const QByteArray& bytes, const std::function<void(const DataPacket&)>& AHeader,
                    const std::function<void(PacketRow&&)>& ARow);

// Writes the packet; rows that are not Unmodified are stored with a change log, so
// reading the result gives the same rows and statuses. Raises EDataSetError for a
// value that does not fit its field (wrong kind, too long, out of range) and for an
// index naming an unknown field.
QByteArray writeDataPacket(const DataPacket& packet);

} // namespace zr
