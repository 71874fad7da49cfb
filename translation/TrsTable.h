#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zr {

struct DataPacket;

// One row of a translation table ("<Language>.cds").
struct TrsRow {
    QString Text;    // the text in the table's language
    QString TextRO;  // the trimmed Romanian text: key of plain texts
    QString VarName; // the field name of a named text: key of named texts; empty for plain texts
    QString Untranslated;
    QString Unused;
    QString Origin;
    QString Reports;
};

// A loaded translation table, read-only once built, so one table can serve many engines.
// Keys are compared exactly and with case; when rows share a key the first one answers.
class TrsTable {
public:
    TrsTable() = default;
    explicit TrsTable(std::vector<TrsRow> rows);

    const std::vector<TrsRow>& rows() const { return m_rows; }
    const TrsRow* FindTextRO(const QString& key) const;
    const TrsRow* FindVarName(const QString& name) const;

    // The rows of a client-dataset packet; raises EDataSetError when the packet lacks the
    // columns Text and TextRO. Rows deleted in the packet's change log are left out.
    static TrsTable FromPacket(const DataPacket& packet);
    // The packet of a translation table (columns as the format fixes them).
    static DataPacket ToPacket(const std::vector<TrsRow>& rows);

    // Editing, only on a copy that one engine owns (write mode, additions). Texts other than
    // the keys may change in place; appended rows answer only keys no earlier row holds.
    TrsRow& Row(const TrsRow* row) { return m_rows[static_cast<std::size_t>(row - m_rows.data())]; }
    void Append(TrsRow row);
    // Removes the rows for which `drop` holds; returns how many.
    int RemoveIf(const std::function<bool(const TrsRow&)>& drop);

private:
    void index(std::size_t i);

    std::vector<TrsRow> m_rows;
    QHash<QString, std::size_t> m_byText;
    QHash<QString, std::size_t> m_byVar;
};

// Where the tables of the languages come from.
class TrsTableSource {
public:
    virtual ~TrsTableSource() = default;
    // Base names of the tables the source holds, as stored, in no particular order.
    virtual QStringList TableNames() const = 0;
    // The table of a language (name matched ignoring ASCII case); null when there is none.
    // Raises when a table is there but cannot be read.
    virtual std::shared_ptr<const TrsTable> LoadTable(const QString& language) const = 0;
};

// A table that cannot be read is loaded again after a pause, `attempts` loads in all, the pause
// before the last one being `lastPauseMs`; the last failure is raised with the path.
// A file over the size limit is refused at once. `wait` makes the pauses (the engine passes the
// program's injectable wait); empty, the thread sleeps.
struct TrsLoadRetry {
    int attempts = 6;
    int pauseMs = 1000;
    int lastPauseMs = 2000;
    std::function<void(int milliseconds)> wait;
};

// The "Translation" folder: one "<Language>.cds" per language, names matched ignoring ASCII case.
class TrsFolderSource : public TrsTableSource {
public:
    using Decoder = std::function<TrsTable(const QByteArray& bytes)>;
    using Retry = TrsLoadRetry;
    // The default decoder reads the bytes as a client-dataset packet; its tables are parsed once
    // per file and shared by every engine of the process while any holds them.
    explicit TrsFolderSource(QString folder, Decoder decoder = {}, Retry retry = Retry());
    const QString& Folder() const { return m_folder; }
    QStringList TableNames() const override;
    std::shared_ptr<const TrsTable> LoadTable(const QString& language) const override;

    // Larger files are refused rather than read.
    static constexpr qint64 kMaxTableBytes = 64 * 1024 * 1024;

private:
    std::shared_ptr<const TrsTable> loadFile(const QString& path) const;

    QString m_folder;
    Decoder m_decoder;
    Retry m_retry;
    bool m_cached;
};

// Tables held in memory (tests, generated defaults).
class TrsMemorySource : public TrsTableSource {
public:
    void Add(const QString& language, std::vector<TrsRow> rows);
    QStringList TableNames() const override;
    std::shared_ptr<const TrsTable> LoadTable(const QString& language) const override;

private:
    std::map<QString, std::shared_ptr<const TrsTable>> m_tables;
};

// Decodes a translation table from the bytes of a ".cds" file.
TrsTable DecodeTrsPacket(const QByteArray& bytes);
QByteArray EncodeTrsPacket(const std::vector<TrsRow>& rows);

} // namespace zr
