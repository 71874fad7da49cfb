#include "platform/dataset/PacketRecords.h"

#include "platform/Exceptions.h"

namespace zr::packetdetail {

void failPacket(const QString& detail) {
    throw EDataSetError(QStringLiteral("Invalid data packet: ") + detail);
}

QList<PacketRow> mergeStoredRecords(std::vector<StoredRecord>& records,
                                    const std::optional<QVariantList>& changeLog) {
    const qsizetype n = qsizetype(records.size());
    std::vector<qsizetype> previous(size_t(n), -1);
    std::vector<qsizetype> next(size_t(n), -1);
    auto link = [&](qint64 from, qint64 to) {
        if (previous[size_t(to)] != -1 || next[size_t(from)] != -1)
            failPacket(QStringLiteral("the change log links record %1 to more than one version").arg(to + 1));
        previous[size_t(to)] = qsizetype(from);
        next[size_t(from)] = qsizetype(to);
    };
    if (changeLog) {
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

    QList<PacketRow> rows;
    std::vector<bool> visited(size_t(n), false);
    qsizetype visitedCount = 0;
    for (qsizetype root = 0; root < n; ++root) {
        if (previous[size_t(root)] != -1)
            continue;
        StoredRecord& first = records[size_t(root)];
        for (size_t f = 0; f < first.states.size(); ++f)
            if (first.states[f] == fsUnchanged)
                first.values[qsizetype(f)] = QVariant();
        visited[size_t(root)] = true;
        ++visitedCount;
        qsizetype current = root;
        while (next[size_t(current)] != -1) {
            const qsizetype following = next[size_t(current)];
            if (visited[size_t(following)])
                failPacket(QStringLiteral("the change log forms a loop at record %1").arg(following + 1));
            StoredRecord& version = records[size_t(following)];
            const StoredRecord& before = records[size_t(current)];
            for (size_t f = 0; f < version.states.size(); ++f)
                if (version.states[f] == fsUnchanged)
                    version.values[qsizetype(f)] = before.values[qsizetype(f)];
            visited[size_t(following)] = true;
            ++visitedCount;
            current = following;
        }
        const StoredRecord& last = records[size_t(current)];
        PacketRow row;
        row.values = last.values;
        if (last.status & rsDeleted) {
            row.status = PacketRowStatus::Deleted;
        } else if (first.status & rsInserted) {
            row.status = PacketRowStatus::Inserted;
        } else if (current != root) {
            row.status = PacketRowStatus::Modified;
            row.original = first.values;
        }
        rows.append(row);
    }
    if (visitedCount != n)
        failPacket(QStringLiteral("the change log forms a loop"));
    return rows;
}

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
