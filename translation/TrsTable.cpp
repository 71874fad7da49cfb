/*
 * Holds translation rows with hash indexes over their two keys, converts them to and from dataset
 * packets, and supplies tables from a folder or from memory. A folder load checks the language
 * name, picks the matching file, then reads and decodes it, with pauses and new attempts on
 * failure. Tables made by the default decoder also pass through a process-wide cache under a
 * mutex. The cache holds weak references, so a table lives as long as some caller keeps it.
 */
#include "translation/TrsTable.h"

#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/PacketCodec.h"
#include "translation/TrsLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <algorithm>

namespace zr {

namespace {
// A table file over the size limit: refused at once, not tried again.
ZR_DECLARE_EXCEPTION(TableTooLarge, EReadError)
} // namespace

TrsTable::TrsTable(std::vector<TrsRow> rows) : m_rows(std::move(rows)) {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        index(i);
}

// The indexes store positions, not pointers, so they stay right when m_rows reallocates as it
// grows. Rows have to be indexed in ascending order, since the first one to claim a key keeps it.
void TrsTable::index(std::size_t i) {
    const TrsRow& r = m_rows[i];
    if (!m_byText.contains(r.TextRO))
        m_byText.insert(r.TextRO, i);
    // Plain texts have no VarName and are reachable by TextRO alone; named rows are entered in
    // both indexes.
    if (!r.VarName.isEmpty() && !m_byVar.contains(r.VarName))
        m_byVar.insert(r.VarName, i);
}

// Growing the vector can move the rows, so pointers obtained earlier from the Find methods or from
// rows() must not be used afterwards.
void TrsTable::Append(TrsRow row) {
    m_rows.push_back(std::move(row));
    index(m_rows.size() - 1);
}

int TrsTable::RemoveIf(const std::function<bool(const TrsRow&)>& drop) {
    const auto before = m_rows.size();
    // The remaining rows keep their order but change position: dropping row 0 of three turns row 2
    // into row 1. Both indexes are therefore rebuilt, and a key whose first row was dropped passes
    // to the next row that has it.
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), drop), m_rows.end());
    m_byText.clear();
    m_byVar.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        index(i);
    return static_cast<int>(before - m_rows.size());
}

// The result points into m_rows, so it is valid only while the table exists and its rows are not
// added to or removed.
const TrsRow* TrsTable::FindTextRO(const QString& key) const {
    const auto it = m_byText.constFind(key);
    return it == m_byText.cend() ? nullptr : &m_rows[*it];
}

const TrsRow* TrsTable::FindVarName(const QString& name) const {
    const auto it = m_byVar.constFind(name);
    return it == m_byVar.cend() ? nullptr : &m_rows[*it];
}

TrsTable TrsTable::FromPacket(const DataPacket& packet) {
    const int cText = packet.fieldIndex(QStringLiteral("Text"));
    const int cTextRO = packet.fieldIndex(QStringLiteral("TextRO"));
    if (cText < 0 || cTextRO < 0)
        throw EDataSetError(
            QStringLiteral("Not a translation table: the columns Text and TextRO are missing"));
    // These columns are optional. A missing one gives a negative index, which the helper below
    // turns into an empty text in every row.
    const int cVar = packet.fieldIndex(QStringLiteral("VarName"));
    const int cUntr = packet.fieldIndex(QStringLiteral("Untranslated"));
    const int cUnused = packet.fieldIndex(QStringLiteral("Unused"));
    const int cOrigin = packet.fieldIndex(QStringLiteral("Origin"));
    const int cReports = packet.fieldIndex(QStringLiteral("Reports"));
    // The upper bound covers a packet row that carries fewer values than the packet has columns.
    auto text = [](const PacketRow& row, int col) {
        return col >= 0 && col < row.values.size() ? row.values.at(col).toString() : QString();
    };
    std::vector<TrsRow> rows;
    rows.reserve(static_cast<std::size_t>(packet.rows.size()));
    for (const PacketRow& pr : packet.rows) {
        // These rows must go before the table is built: as the first row of a key answers, a
        // skipped row would otherwise hide a later one with the same TextRO.
        if (pr.status == PacketRowStatus::Deleted || pr.status == PacketRowStatus::Original)
            continue;
        rows.push_back({text(pr, cText), text(pr, cTextRO), text(pr, cVar), text(pr, cUntr),
                        text(pr, cUnused), text(pr, cOrigin), text(pr, cReports)});
    }
    return TrsTable(std::move(rows));
}

DataPacket TrsTable::ToPacket(const std::vector<TrsRow>& rows) {
    DataPacket p;
    auto field = [&p](const char* name, PacketFieldType type, int size) {
        PacketField f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        if (type == PacketFieldType::Memo)
            f.subType = QStringLiteral("Text");
        p.fields.append(f);
    };
    // The calls from here on fix the column order, and the values of each row below are paired
    // with them by position, so both lists must change together. FromPacket looks columns up by
    // name and does not depend on the order.
    field("Text", PacketFieldType::WideString, 255);
    field("TextRO", PacketFieldType::WideString, 255);
    field("VarName", PacketFieldType::WideString, 255);
    field("Untranslated", PacketFieldType::String, 1);
    field("Unused", PacketFieldType::String, 1);
    field("Origin", PacketFieldType::Memo, 0);
    field("Reports", PacketFieldType::String, 1);
    // An empty text is stored as a null value; reading it back through toString() gives an empty
    // text again.
    auto value = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const TrsRow& r : rows) {
        PacketRow pr;
        pr.values = {value(r.Text),   value(r.TextRO), value(r.VarName), value(r.Untranslated),
                     value(r.Unused), value(r.Origin), value(r.Reports)};
        p.rows.append(pr);
    }
    return p;
}

TrsTable DecodeTrsPacket(const QByteArray& bytes) {
    return TrsTable::FromPacket(readDataPacket(bytes));
}

QByteArray EncodeTrsPacket(const std::vector<TrsRow>& rows) {
    return writeDataPacket(TrsTable::ToPacket(rows));
}

TrsFolderSource::TrsFolderSource(QString folder, Decoder decoder, Retry retry)
    : m_folder(std::move(folder)), m_retry(retry), m_cached(!decoder) {
    // m_cached was set from the parameter before this move empties it. A source with its own
    // decoder stays out of the cache, because the cache key is the path alone and could not tell
    // the results of two decoders apart.
    m_decoder = decoder ? std::move(decoder) : Decoder(&DecodeTrsPacket);
}

namespace {

// The ".cds" files directly in a folder, extension compared ignoring ASCII case.
QStringList tableFiles(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    // The empty name needs its own test, since QDir takes an empty path as the current directory.
    if (folder.isEmpty() || !dir.exists())
        return files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        const QString file = fi.fileName();
        // A file called just ".cds" is left out, as its base name would be empty.
        if (file.size() > 4 && sameTextAscii(QStringView(file).right(4), u".cds"))
            files.append(file);
    }
    return files;
}

} // namespace

QStringList TrsFolderSource::TableNames() const {
    QStringList names;
    for (const QString& file : tableFiles(m_folder))
        names.append(file.left(file.size() - 4));
    return names;
}

namespace {

// Parsed tables shared by every engine of the process (one per web session), keyed by the file
// and dropped when no engine holds them any more. Guarded by s_tableCacheLock.
struct CachedTable {
    QDateTime modified;
    qint64 size = 0;
    // An expired entry stays in the hash until the next load of the same path replaces it.
    std::weak_ptr<const TrsTable> table;
};
QMutex s_tableCacheLock;
QHash<QString, CachedTable> s_tableCache;

} // namespace

std::shared_ptr<const TrsTable> TrsFolderSource::loadFile(const QString& path) const {
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    if (m_cached) {
        // The lock covers the lookup but not the decoding. Two threads that miss together both
        // decode the file; the later insert wins, and each caller still holds a complete table.
        const QMutexLocker lock(&s_tableCacheLock);
        const auto it = s_tableCache.constFind(key);
        if (it != s_tableCache.cend() && it->modified == info.lastModified() && it->size == info.size())
            if (auto table = it->table.lock())
                return table;
    }
    if (info.size() > kMaxTableBytes)
        throw TableTooLarge(QStringLiteral("The translation table is too large"));
    QByteArray bytes;
    try {
        // The limit is passed again because the file can grow after the size check above. An open
        // failure leaves as EFOpenError and is retried by LoadTable, while EReadError becomes
        // TableTooLarge and ends the load.
        bytes = IniFile::readBoundedFile(path, kMaxTableBytes);
    } catch (const EFOpenError& e) {
        throw EFOpenError(e.message());
    } catch (const EReadError&) {
        throw TableTooLarge(QStringLiteral("The translation table is too large"));
    }
    // If the decoder raises, nothing is cached and LoadTable counts the attempt as failed.
    auto table = std::make_shared<const TrsTable>(m_decoder(bytes));
    if (m_cached) {
        const QMutexLocker lock(&s_tableCacheLock);
        s_tableCache.insert(key, CachedTable{info.lastModified(), info.size(), table});
    }
    return table;
}

std::shared_ptr<const TrsTable> TrsFolderSource::LoadTable(const QString& language) const {
    if (!IsValidLanguageName(language))
        return nullptr;
    // The exact spelling wins over one that differs only in case.
    QString match;
    for (const QString& file : tableFiles(m_folder)) {
        const QStringView base = QStringView(file).left(file.size() - 4);
        // With "Romana.cds" and "romana.cds" both present, "romana" selects the second in either
        // directory order: an exact name replaces an earlier match, and a variant in case cannot
        // replace an exact one.
        if (sameTextAscii(base, language) && (match.isEmpty() || base == language))
            match = file;
    }
    if (match.isEmpty())
        return nullptr;
    const QString path = QDir(m_folder).filePath(match);
    // Another program may be writing the file: a few loads with pauses before giving up.
    QString lastError;
    // Zero or a negative number of attempts still gives one load.
    const int attempts = std::max(1, m_retry.attempts);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        try {
            return loadFile(path);
        } catch (const TableTooLarge& e) {
            // Waiting does not make it smaller.
            throw EReadError(QStringLiteral("%1\r\n\r\n%2").arg(e.message(), path));
        } catch (const Exception& e) {
            lastError = e.message();
        }
        if (attempt < attempts) {
            // With the defaults, loads 1 to 4 are followed by 1000 ms each and load 5 by 2000 ms,
            // so a file that stays unreadable is reported after 6000 ms of pauses.
            const int pause = attempt == attempts - 1 ? m_retry.lastPauseMs : m_retry.pauseMs;
            if (m_retry.wait)
                m_retry.wait(pause);
            else
                QThread::msleep(static_cast<unsigned long>(std::max(0, pause)));
        }
    }
    throw EReadError(QStringLiteral("%1\r\n\r\n%2").arg(lastError, path));
}

void TrsMemorySource::Add(const QString& language, std::vector<TrsRow> rows) {
    // Adding a language again replaces its table; callers that already hold the old one keep it.
    m_tables[language] = std::make_shared<const TrsTable>(std::move(rows));
}

QStringList TrsMemorySource::TableNames() const {
    QStringList names;
    for (const auto& [name, table] : m_tables)
        names.append(name);
    return names;
}

std::shared_ptr<const TrsTable> TrsMemorySource::LoadTable(const QString& language) const {
    // The map is ordered by exact name, so of two names differing only in case, the one that sorts
    // first answers: "English" before "english".
    for (const auto& [name, table] : m_tables)
        if (sameTextAscii(name, language))
            return table;
    return nullptr;
}

} // namespace zr
