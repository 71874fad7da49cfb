/*
 * Folds stored packet records into finished rows, and holds the error and blob-type helpers that
 * the packet readers share. Records are first joined into chains of versions, by the change log
 * when there is one and by their status bits and position when there is none. Each chain is then
 * walked from its oldest record to its newest, with unchanged fields filled from the version
 * before, and gives one row. The walk empties the records as it goes, so a caller cannot use their
 * values afterwards.
 */
#include "platform/dataset/PacketRecords.h"

#include "platform/Exceptions.h"

namespace zr::packetdetail {

void failPacket(const QString& detail) {
    throw EDataSetError(QStringLiteral("Invalid data packet: ") + detail);
}

namespace {

// A record's fields in full: its stored values, nulls, and for an unchanged field the value of
// the version before (null when there is none).
QVector<QVariant> fullValues(const StoredRecord& ARecord, const QVector<QVariant>* ABefore) {
    // Every field starts as an invalid QVariant, which is what a null field keeps. The stored
    // values are packed, so states (value, null, value) with values (7, 9) give (7, null, 9).
    QVector<QVariant> out(qsizetype(ARecord.states.size()));
    qsizetype stored = 0;
    for (size_t f = 0; f < ARecord.states.size(); ++f) {
        if (ARecord.states[f] == fsValue) {
            if (stored >= ARecord.values.size())
                failPacket(QStringLiteral("a record holds fewer values than its fields say"));
            out[qsizetype(f)] = ARecord.values[stored++];
        } else if (ARecord.states[f] == fsUnchanged && ABefore) {
            // The same field number indexes both versions, so the one before must have at least as
            // many fields as this record.
            out[qsizetype(f)] = (*ABefore)[qsizetype(f)];
        }
    }
    return out;
}

void release(StoredRecord& ARecord) {
    // Assigning new containers gives the memory back, whereas clear() would keep a std::vector's
    // capacity.
    ARecord.values = QVector<QVariant>();
    ARecord.states = std::vector<quint8>();
}

} // namespace

void forEachMergedRow(std::vector<StoredRecord>& records, const std::optional<QVariantList>& changeLog,
                      const std::function<void(PacketRow&&)>& AOut) {
    const qsizetype n = qsizetype(records.size());
    // Links between versions by record index from 0, with -1 for none. As link() refuses a second
    // link on either side, chains cannot branch or join.
    std::vector<qsizetype> previous(size_t(n), -1);
    std::vector<qsizetype> next(size_t(n), -1);
    auto link = [&](qint64 from, qint64 to) {
        if (previous[size_t(to)] != -1 || next[size_t(from)] != -1)
            failPacket(QStringLiteral("the change log links record %1 to more than one version").arg(to + 1));
        previous[size_t(to)] = qsizetype(from);
        next[size_t(from)] = qsizetype(to);
    };
    if (changeLog) {
        // An empty log still counts as a log: nothing is linked, and the pairing by position below
        // is not tried.
        const QVariantList& log = *changeLog;
        if (log.size() % 3 != 0)
            failPacket(
                QStringLiteral("the change log holds %1 numbers, not a multiple of 3").arg(log.size()));
        for (qsizetype i = 0; i < log.size(); i += 3) {
            const qint64 record = log[i].toLongLong();
            const qint64 before = log[i + 1].toLongLong();
            const qint64 status = log[i + 2].toLongLong();
            if (record < 1 || record > n || before < 0 || before > n)
                failPacket(QStringLiteral("the change log names record %1 or %2, outside 1..%3")
                               .arg(record)
                               .arg(before)
                               .arg(n));
            // The triple (2, 1, 8) makes record 2 the next version of record 1: next[0] = 1 and
            // previous[1] = 0. A triple without the modified bit, or with 0 as its previous
            // version, links nothing.
            if ((status & rsModified) && before != 0) {
                if (before == record)
                    failPacket(
                        QStringLiteral("the change log makes record %1 a version of itself").arg(record));
                link(before - 1, record - 1);
            }
        }
    } else {
        // A change set without a log: each before-image is followed by its new version.
        for (qsizetype i = 0; i + 1 < n; ++i)
            if ((records[size_t(i)].status & rsSuperseded) && (records[size_t(i + 1)].status & rsModified) &&
                next[size_t(i)] == -1 && previous[size_t(i + 1)] == -1)
                link(i, i + 1);
    }

    std::vector<bool> visited(size_t(n), false);
    qsizetype visitedCount = 0;
    for (qsizetype root = 0; root < n; ++root) {
        if (previous[size_t(root)] != -1)
            continue;
        StoredRecord& first = records[size_t(root)];
        const QVector<QVariant> firstValues = fullValues(first, nullptr);
        QVector<QVariant> values = firstValues;
        const quint8 firstStatus = first.status;
        release(first);
        visited[size_t(root)] = true;
        ++visitedCount;
        qsizetype current = root;
        quint8 lastStatus = firstStatus;
        while (next[size_t(current)] != -1) {
            const qsizetype following = next[size_t(current)];
            if (visited[size_t(following)])
                failPacket(QStringLiteral("the change log forms a loop at record %1").arg(following + 1));
            StoredRecord& version = records[size_t(following)];
            // The new vector is complete before it is assigned, so the old values can serve as the
            // version before.
            values = fullValues(version, &values);
            lastStatus = version.status;
            release(version);
            visited[size_t(following)] = true;
            ++visitedCount;
            current = following;
        }
        PacketRow row;
        row.values = std::move(values);
        // The order of the tests matters. A deletion in the last version wins over an insert in
        // the first, and a record inserted and then changed stays Inserted, without an original.
        if (lastStatus & rsDeleted) {
            row.status = PacketRowStatus::Deleted;
        } else if (firstStatus & rsInserted) {
            row.status = PacketRowStatus::Inserted;
        } else if (current != root) {
            row.status = PacketRowStatus::Modified;
            row.original = firstValues;
        }
        AOut(std::move(row));
    }
    // A closed loop, such as (1, 2, 8) with (2, 1, 8), has no first record, so the walk above
    // never enters it and the count falls short. Rows of other chains have already been handed
    // over by then.
    if (visitedCount != n)
        failPacket(QStringLiteral("the change log forms a loop"));
}

QList<PacketRow> mergeStoredRecords(std::vector<StoredRecord>& records,
                                    const std::optional<QVariantList>& changeLog) {
    QList<PacketRow> rows;
    forEachMergedRow(records, changeLog, [&rows](PacketRow&& row) { rows.append(std::move(row)); });
    return rows;
}

// The match is case-sensitive, so "text" gives a plain blob.
PacketFieldType blobType(const QString& subType) {
    if (subType == QLatin1String("Text"))
        return PacketFieldType::Memo;
    if (subType == QLatin1String("WideText"))
        return PacketFieldType::WideMemo;
    if (subType == QLatin1String("Formatted"))
        return PacketFieldType::FormattedMemo;
    if (subType == QLatin1String("Graphics"))
        return PacketFieldType::Graphic;
    return PacketFieldType::Blob;
}

} // namespace zr::packetdetail
