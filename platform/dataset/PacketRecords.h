#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

// What the binary and the XML packet readers share: records as stored, before the
// change log folds them into rows.
namespace zr::packetdetail {

// Record status bits.
constexpr quint8 rsSuperseded = 0x01; // a newer version of the record follows
constexpr quint8 rsDeleted = 0x02;
constexpr quint8 rsInserted = 0x04;
constexpr quint8 rsModified = 0x08;

// Per-field states of a stored record.
constexpr int fsValue = 0;
constexpr int fsNull = 1;
constexpr int fsUnchanged = 2; // the value of the record's previous version

struct StoredRecord {
    quint8 status = 0;
    QVector<QVariant> values;
    std::vector<quint8> states; // one per field
};

// Raises EDataSetError "Invalid data packet: <detail>".
[[noreturn]] void failPacket(const QString& detail);

// One row per record chain, in its current version. The change log holds triples
// (record, previous version or 0, status), records counted from 1; without a log, a
// superseded record is followed by its new version.
QList<PacketRow> mergeStoredRecords(std::vector<StoredRecord>& records,
                                    const std::optional<QVariantList>& changeLog);

// The type of a blob field from its sub-type: memo kinds and pictures, else a plain blob.
PacketFieldType blobType(const QString& subType);

} // namespace zr::packetdetail
