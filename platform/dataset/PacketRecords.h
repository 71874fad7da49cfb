#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>
#include <QVariantList>

#include <functional>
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

// A record keeps the values it stores and no more: a null or unchanged field takes its state only.
struct StoredRecord {
    quint8 status = 0;
    QVector<QVariant> values;   // the fields whose state is fsValue, in field order
    std::vector<quint8> states; // one per field
};

// Raises EDataSetError "Invalid data packet: <detail>".
[[noreturn]] void failPacket(const QString& detail);

// One row per record chain, in its current version. The change log holds triples
// (record, previous version or 0, status), records counted from 1; without a log, a
// superseded record is followed by its new version.
QList<PacketRow> mergeStoredRecords(std::vector<StoredRecord>& records,
                                    const std::optional<QVariantList>& changeLog);
// The same rows handed over one at a time, each record's memory given back once its row is made.
void forEachMergedRow(std::vector<StoredRecord>& records, const std::optional<QVariantList>& changeLog,
                      const std::function<void(PacketRow&&)>& AOut);

// The type of a blob field from its sub-type: memo kinds and pictures, else a plain blob.
PacketFieldType blobType(const QString& subType);

} // namespace zr::packetdetail
