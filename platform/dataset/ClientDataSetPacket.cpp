// Loading and saving a set through the binary data packet.
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataStore.h"
#include "platform/dataset/PacketCodec.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <numeric>

namespace zr {

// Turns a data packet into an in-memory table and back. Loading builds a PacketLoad, which makes a
// new store from the packet's fields, takes the rows one at a time and then finishes with
// auto-increment values and indexes; the open store is closed only after that, so a packet that
// fails while being read leaves the current table in place. Saving goes through toPacket, and the
// byte, stream and file calls are layers over these two paths. Several packet types share one
// field type, so the store also keeps the packet's own field descriptions, from which a save
// recovers the exact type.
static FieldType fieldTypeOf(PacketFieldType t) {
    switch (t) {
    case PacketFieldType::String:
        return FieldType::String;
    case PacketFieldType::FixedString:
    case PacketFieldType::FixedWideString:
        return FieldType::FixedChar;
    case PacketFieldType::WideString:
        return FieldType::WideString;
    case PacketFieldType::Memo:
    case PacketFieldType::FormattedMemo:
        return FieldType::Memo;
    case PacketFieldType::WideMemo:
        return FieldType::WideMemo;
    case PacketFieldType::Blob:
        return FieldType::Blob;
    case PacketFieldType::Graphic:
        return FieldType::Graphic;
    case PacketFieldType::Bytes:
        return FieldType::Bytes;
    case PacketFieldType::VarBytes:
        return FieldType::VarBytes;
    case PacketFieldType::Int8:
    case PacketFieldType::Int16:
        return FieldType::SmallInt;
    case PacketFieldType::Int32:
        return FieldType::Integer;
    case PacketFieldType::UInt8:
    case PacketFieldType::UInt16:
        return FieldType::Word;
    case PacketFieldType::Int64:
    case PacketFieldType::UInt32:
    case PacketFieldType::UInt64:
        return FieldType::LargeInt;
    case PacketFieldType::AutoInc:
        return FieldType::AutoInc;
    case PacketFieldType::Float:
        return FieldType::Float;
    case PacketFieldType::Currency:
        return FieldType::Currency;
    case PacketFieldType::Bcd:
        return FieldType::BCD;
    case PacketFieldType::Boolean:
        return FieldType::Boolean;
    case PacketFieldType::Date:
        return FieldType::Date;
    case PacketFieldType::Time:
        return FieldType::Time;
    case PacketFieldType::DateTime:
        return FieldType::DateTime;
    case PacketFieldType::SqlTimeStamp:
        return FieldType::TimeStamp;
    }
    return FieldType::String;
}

// Gives the default packet type for a column whose stored packet description is absent or no
// longer fits. It does not undo fieldTypeOf: a UInt8 field loads as Word, and Word goes out from
// here as UInt16. A Guid goes out as String and so loads again as String.
static PacketFieldType packetTypeOf(FieldType t) {
    switch (t) {
    case FieldType::Unknown:
    case FieldType::String:
    case FieldType::Guid:
        return PacketFieldType::String;
    case FieldType::WideString:
        return PacketFieldType::WideString;
    case FieldType::FixedChar:
        return PacketFieldType::FixedString;
    case FieldType::Memo:
        return PacketFieldType::Memo;
    case FieldType::WideMemo:
        return PacketFieldType::WideMemo;
    case FieldType::Blob:
        return PacketFieldType::Blob;
    case FieldType::Graphic:
        return PacketFieldType::Graphic;
    case FieldType::Bytes:
        return PacketFieldType::Bytes;
    case FieldType::VarBytes:
        return PacketFieldType::VarBytes;
    case FieldType::SmallInt:
        return PacketFieldType::Int16;
    case FieldType::Integer:
        return PacketFieldType::Int32;
    case FieldType::Word:
        return PacketFieldType::UInt16;
    case FieldType::LargeInt:
        return PacketFieldType::Int64;
    case FieldType::AutoInc:
        return PacketFieldType::AutoInc;
    case FieldType::Boolean:
        return PacketFieldType::Boolean;
    case FieldType::Float:
        return PacketFieldType::Float;
    case FieldType::Currency:
        return PacketFieldType::Currency;
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return PacketFieldType::Bcd;
    case FieldType::Date:
        return PacketFieldType::Date;
    case FieldType::Time:
        return PacketFieldType::Time;
    case FieldType::DateTime:
        return PacketFieldType::DateTime;
    case FieldType::TimeStamp:
        return PacketFieldType::SqlTimeStamp;
    }
    return PacketFieldType::String;
}

// The QVariant kind the packet writer expects for each packet type.
static QVariant packetValue(PacketFieldType t, FieldType ft, const Cell& c) {
    // An invalid QVariant stands for null in every packet type, so this comes before any cast of
    // the cell's number.
    if (c.null)
        return QVariant();
    switch (t) {
    case PacketFieldType::Int8:
    case PacketFieldType::Int16:
    case PacketFieldType::Int32:
    case PacketFieldType::UInt8:
    case PacketFieldType::UInt16:
    case PacketFieldType::AutoInc:
        return QVariant(static_cast<int>(c.i));
    case PacketFieldType::Int64:
    // A UInt32 needs the wider kind because values such as 4000000000 do not fit an int.
    case PacketFieldType::UInt32:
        return QVariant(static_cast<qlonglong>(c.i));
    // The cast keeps the 64 bits and changes only their reading: a cell holding -1 goes out as
    // 18446744073709551615.
    case PacketFieldType::UInt64:
        return QVariant(static_cast<qulonglong>(c.i));
    // The field type goes along because date, time and Boolean cells are integers in storage too,
    // and the number alone does not tell which kind is wanted.
    default:
        return cellToVariant(ft, c);
    }
}

// Counterpart of splitFieldNames: the names A and B become "A;B", the form in which an IndexDef
// holds its field lists.
static QString joinNames(const QStringList& names) {
    return names.join(u';');
}

namespace {

// Loading a packet into a new table: the table made from the packet's description, its rows
// taken one at a time, then its keys.
struct PacketLoad {
    std::shared_ptr<DataStore> store;
    qsizetype rows = 0;

    PacketLoad(const DataPacket& packet, bool logChanges) {
        if (packet.fields.isEmpty())
            throw EDataSetError(QStringLiteral("The data packet defines no fields"));
        FieldDefList defs;
        for (const PacketField& pf : packet.fields) {
            // The reference points into the list's own storage, so the settings below must be made
            // before the next Add, which may move the elements.
            FieldDef& def = defs.Add(pf.name, fieldTypeOf(pf.type), pf.size, pf.isRequired());
            // For a Bcd field, Size means digits after the point and not a length. Precision 10
            // with scale 2 gives Size 2 and Precision 10; toPacket turns this back.
            if (pf.type == PacketFieldType::Bcd) {
                def.Size = pf.scale;
                def.Precision = pf.precision;
            }
            def.ReadOnly = pf.isReadOnly();
            def.Hidden = pf.isHidden();
        }
        store = std::make_shared<DataStore>(defs);
        // Kept in column order, because toPacket pairs descriptions and columns by position.
        store->packetFields.assign(packet.fields.begin(), packet.fields.end());
        store->packetProperties = packet.properties;
        store->lcid = packet.lcid;
        store->logChanges = logChanges;
    }

    // Converts one set of values to cells in column order, for current values and before-images
    // alike. rowIndex counts from 0 and the messages from 1, so index 4 is reported as row 5.
    std::vector<Cell> readRow(const QVector<QVariant>& values, qsizetype rowIndex) const {
        const size_t columns = store->columns.size();
        // Must come before the loop, which reads one value per column without a further bounds
        // check.
        if (static_cast<size_t>(values.size()) != columns)
            throw EDataSetError(QStringLiteral("Row %1 of the data packet has %2 values for %3 fields")
                                    .arg(rowIndex + 1)
                                    .arg(values.size())
                                    .arg(columns));
        std::vector<Cell> cells(columns);
        for (size_t c = 0; c < columns; ++c) {
            try {
                cells[c] = variantToCell(store->columns[c].def, values[static_cast<qsizetype>(c)]);
            } catch (const Exception& e) {
                // Rethrown with the row number added, since the conversion sees a single value and
                // cannot tell which row it came from.
                throw EDataSetError(
                    QStringLiteral("Row %1 of the data packet: %2").arg(rowIndex + 1).arg(e.message()));
            }
        }
        return cells;
    }

    // Adds one row to the store, deleted ones included, so that a later save can write the change
    // log again. The before-image and the log entry are both filed under the row id that appendRow
    // returns.
    void take(const PacketRow& pr) {
        const qsizetype i = rows++;
        RecordStatus st = RecordStatus::Unmodified;
        switch (pr.status) {
        case PacketRowStatus::Inserted:
            st = RecordStatus::Inserted;
            break;
        case PacketRowStatus::Modified:
            st = RecordStatus::Modified;
            break;
        case PacketRowStatus::Deleted:
            st = RecordStatus::Deleted;
            break;
        // Unmodified and Original rows both end up Unmodified and get no log entry.
        default:
            break;
        }
        const int row = store->appendRow(readRow(pr.values, i), store->seqForAppend(), st);
        // A Modified row without a before-image is accepted: it keeps its status but has no entry
        // in originals, which toPacket allows for.
        if (st == RecordStatus::Modified && !pr.original.isEmpty())
            store->originals[row] = readRow(pr.original, i);
        if (st != RecordStatus::Unmodified)
            store->changeLog.push_back({row, st});
    }

    // Call once, after the last row: the auto-increment scan has to see the filled columns, and
    // the keys are rebuilt over the complete table.
    void finish(const DataPacket& packet) {
        for (const Column& col : store->columns) {
            if (col.def.DataType != FieldType::AutoInc)
                continue;
            // Nulls are skipped, because their slot in ints carries no number that belongs to a
            // row.
            for (size_t r = 0; r < col.ints.size(); ++r)
                if (!col.nulls[r])
                    store->noteAutoInc(col.ints[r]);
        }
        for (const PacketIndex& pi : packet.indexes) {
            IndexDef def;
            def.Name = pi.name;
            def.Fields = joinNames(pi.fields);
            // Only the low six bits are taken over: 0x45 becomes 0x05, which is primary plus
            // descending.
            def.Options = static_cast<IndexOptions>(pi.options & 0x3F);
            def.DescFields = joinNames(pi.descFields);
            def.CaseInsFields = joinNames(pi.caseInsFields);
            def.GroupingLevel = pi.groupingLevel;
            store->indexDefs.push_back(def);
        }
        store->rebuildUniques(); // a packet with clashing keys still loads, as written
    }
};

} // namespace

void ClientDataSet::loadFromPacket(const DataPacket& packet) {
    PacketLoad load(packet, m_logChangesDefault);
    // All rows are already in memory here, so their number is known and space can be reserved,
    // which LoadFromBytes does not do.
    load.store->reserve(static_cast<size_t>(packet.rows.size()));
    for (const PacketRow& pr : packet.rows)
        load.take(pr);
    load.finish(packet);
    closeInternal(false);
    // The move empties load.store, so nothing may use the load after this.
    openStore(std::move(load.store));
}

// Builds the fields first, because each row value is converted by the packet type chosen for its
// column, then the rows, then the indexes.
DataPacket ClientDataSet::toPacket() const {
    checkActive();
    const DataStore& s = *m_store;
    DataPacket packet;
    packet.lcid = s.lcid;
    packet.properties = s.packetProperties;
    // Runs parallel to s.columns, with one entry for each column.
    std::vector<PacketFieldType> types;
    for (size_t c = 0; c < s.columns.size(); ++c) {
        const FieldDef& def = s.columns[c].def;
        PacketField pf;
        // The stored description is reused only while it still maps to the column's type. A Word
        // column loaded from UInt8 stays UInt8 this way. The bounds test covers columns that have
        // no description, as in a table not made from a packet.
        if (c < s.packetFields.size() && fieldTypeOf(s.packetFields[c].type) == def.DataType)
            pf = s.packetFields[c]; // keeps the exact type, sub-type and properties it came with
        else
            pf.type = packetTypeOf(def.DataType);
        // Name, sizes and the three flags below come from the current definition, even when the
        // stored description was reused.
        pf.name = def.Name;
        if (pf.type == PacketFieldType::Bcd) {
            pf.scale = def.Size;
            pf.precision = def.Precision;
            // Cleared because a reused description may carry a size of its own, while a Bcd is
            // described by precision and scale.
            pf.size = 0;
        } else {
            pf.size = isBlobType(def.DataType) ? 0 : def.Size;
        }
        // 38 characters hold a GUID in braces: 32 hex digits, 4 hyphens and 2 braces. Set before
        // the next step, which would otherwise size the field by its longest value.
        if (def.DataType == FieldType::Guid && pf.size == 0)
            pf.size = 38;
        // A text field made without a size holds texts of any length, and the packet needs one:
        // the longest value's, so that what the table holds is saved.
        if (pf.size == 0 &&
            (pf.type == PacketFieldType::String || pf.type == PacketFieldType::FixedString ||
             pf.type == PacketFieldType::WideString || pf.type == PacketFieldType::FixedWideString)) {
            // ANSI texts are measured after conversion, since one character can take more than one
            // byte in some code pages.
            const bool ansi = pf.type == PacketFieldType::String || pf.type == PacketFieldType::FixedString;
            // Starting at 1 gives a column with only nulls or empty texts a usable size instead of
            // 0.
            qsizetype longest = 1;
            const Column& col = s.columns[c];
            for (int r = 0; r < s.rowCount(); ++r) {
                if (!s.live[static_cast<size_t>(r)] || col.isNull(r))
                    continue;
                const QString& t = col.texts[static_cast<size_t>(r)];
                longest = std::max(longest, ansi ? stringToAnsi(t).size() : t.size());
            }
            // Before-images are written too and may be longer than the current text: if "ABCDEF"
            // was edited to "AB", the field still needs 6.
            for (const auto& [row, cells] : s.originals)
                if (!cells[c].null)
                    longest = std::max(longest, ansi ? stringToAnsi(cells[c].s).size() : cells[c].s.size());
            pf.size = static_cast<int>(std::min<qsizetype>(longest, 0x7FFF));
        }
        // Clears just the flags the definition decides and keeps others such as pfaLink. Stored
        // 0x000E with only Required set in the definition becomes 0x0008 here and 0x000C below.
        pf.attributes = static_cast<quint16>(pf.attributes & ~(pfaRequired | pfaReadOnly | pfaHidden));
        if (def.Required)
            pf.attributes |= pfaRequired;
        if (def.ReadOnly)
            pf.attributes |= pfaReadOnly;
        if (def.Hidden)
            pf.attributes |= pfaHidden;
        types.push_back(pf.type);
        packet.fields.append(pf);
    }
    // Rows in natural order, with the change log.
    std::vector<int> order;
    order.reserve(s.seq.size());
    // Live is not the same as visible: a row deleted since the last merge can still be live, and
    // the status switch below writes it as Deleted.
    for (int r = 0; r < s.rowCount(); ++r)
        if (s.live[static_cast<size_t>(r)])
            order.push_back(r);
    // Row ids serve as the order unless the sequence differs from them. With seq 30, 10, 20 for
    // rows 0, 1, 2, the rows go out as 1, 2, 0.
    if (!s.seqFollowsRowId)
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return s.seq[static_cast<size_t>(a)] < s.seq[static_cast<size_t>(b)];
        });
    packet.rows.reserve(static_cast<qsizetype>(order.size()));
    for (int r : order) {
        PacketRow pr;
        pr.values.reserve(static_cast<qsizetype>(s.columns.size()));
        // A row edited and then deleted goes out with its values from before the edit, so that
        // undoing the delete after a reload gives the row back as it was.
        const auto before = s.status[static_cast<size_t>(r)] == RecordStatus::Deleted ? s.originals.find(r)
                                                                                      : s.originals.end();
        for (size_t c = 0; c < s.columns.size(); ++c)
            pr.values.append(
                packetValue(types[c], s.columns[c].def.DataType,
                            before != s.originals.end() ? before->second[c] : s.columns[c].get(r)));
        switch (s.status[static_cast<size_t>(r)]) {
        case RecordStatus::Unmodified:
            pr.status = PacketRowStatus::Unmodified;
            break;
        case RecordStatus::Inserted:
            pr.status = PacketRowStatus::Inserted;
            break;
        case RecordStatus::Deleted:
            pr.status = PacketRowStatus::Deleted;
            break;
        case RecordStatus::Modified: {
            pr.status = PacketRowStatus::Modified;
            const auto it = s.originals.find(r);
            // Without a before-image, original stays empty, and PacketLoad::take accepts such a
            // row when it is loaded.
            if (it != s.originals.end())
                for (size_t c = 0; c < s.columns.size(); ++c)
                    pr.original.append(packetValue(types[c], s.columns[c].def.DataType, it->second[c]));
            break;
        }
        }
        packet.rows.append(std::move(pr));
    }
    for (const IndexDef& def : s.indexDefs) {
        PacketIndex pi;
        pi.name = def.Name;
        pi.fields = splitFieldNames(def.Fields);
        pi.descFields = splitFieldNames(def.DescFields);
        pi.caseInsFields = splitFieldNames(def.CaseInsFields);
        // Writes only the four options a packet index defines; any other bit in the definition is
        // dropped, so 0x15 goes out as 0x05.
        pi.options = def.Options & (pioPrimary | pioUnique | pioDescending | pioCaseInsensitive);
        pi.groupingLevel = def.GroupingLevel;
        packet.indexes.append(pi);
    }
    return packet;
}

void ClientDataSet::LoadFromBytes(const QByteArray& packet) {
    // Row by row: a row's values live only until the table has taken them.
    std::optional<PacketLoad> load;
    DataPacket header;
    readDataPacket(
        packet,
        [&](const DataPacket& h) {
            // Copied because finish needs the index list after the read has returned.
            header = h;
            load.emplace(header, m_logChangesDefault);
        },
        [&](PacketRow&& pr) { load->take(pr); });
    load->finish(header);
    closeInternal(false);
    openStore(std::move(load->store));
}

QByteArray ClientDataSet::SaveToBytes() const {
    checkActive();
    return writeDataPacket(toPacket());
}

void ClientDataSet::LoadFromStream(QIODevice& stream) {
    if (!stream.isReadable())
        throw EReadError(QStringLiteral("The stream cannot be read"));
    // Reads from the current position to the end, so whatever follows the packet in the stream is
    // passed on with it.
    LoadFromBytes(stream.readAll());
}

void ClientDataSet::SaveToStream(QIODevice& stream) const {
    const QByteArray bytes = SaveToBytes();
    // A short write counts as a failure just like -1, because part of a packet is of no use.
    if (stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Writing the data packet failed: %1").arg(stream.errorString()));
}

void ClientDataSet::LoadFromFile(const QString& fileName) {
    // An empty argument falls back to m_fileName; a name given here is used for this call and not
    // remembered.
    const QString name = fileName.isEmpty() ? m_fileName : fileName;
    if (name.isEmpty())
        throw EFOpenError(QStringLiteral("No file name given"));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own and returns what it got, so the file's error state
    // has to be asked before the bytes are used.
    if (file.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(name, file.errorString()));
    LoadFromBytes(bytes);
    // Must follow the load, which puts a new store in m_store. Loading from bytes or a stream does
    // not clear the flag here.
    m_store->dirtySinceSave = false;
}

void ClientDataSet::SaveToFile(const QString& fileName) const {
    const QString name = fileName.isEmpty() ? m_fileName : fileName;
    if (name.isEmpty())
        throw EFCreateError(QStringLiteral("No file name given"));
    // The packet is complete before the file is opened, so a conversion that throws does not touch
    // the target.
    const QByteArray bytes = SaveToBytes();
    // Written beside the target and renamed over it, so a failed save leaves the old file whole.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(name, file.errorString()));
    // commit does the rename. If the write falls short, commit is not called and QSaveFile
    // discards its temporary file.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(name, file.errorString()));
    // Reached only once the new file is in place. A const method can set it because the flag lives
    // in the store, not in this object.
    m_store->dirtySinceSave = false;
}

} // namespace zr
