#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zr {

// An ini file worked on in memory and written back whole by UpdateFile.
// - Section and key names are compared ignoring the case of A-Z only.
// - Values are kept exactly as written: no quotes are removed, nothing is escaped. On
//   loading, blanks around names and values are trimmed.
// - Sections and keys keep their order; comment lines (";") and lines without "=" are kept
//   in place; blank lines are dropped; a repeated section is merged into the first.
// - Files are read as UTF-8 (a byte-order mark is skipped; bytes that are not UTF-8 are
//   read through the ANSI code page) with CR LF or LF line ends, and written as UTF-8
//   without byte-order mark with CR LF, atomically (temporary file, then rename).
class IniFile {
public:
    IniFile() = default;
    // Loads the file; a missing file gives an empty ini. A file that exists but cannot be
    // read raises EFOpenError; one larger than kMaxFileSize raises EReadError.
    explicit IniFile(const QString& fileName);

    static constexpr qint64 kMaxFileSize = 64ll * 1024 * 1024;
    // The whole content of a file of at most maxSize bytes, read without reserving maxSize first.
    // Raises EFOpenError when it cannot be opened and EReadError when it is larger or unreadable.
    static QByteArray readBoundedFile(const QString& fileName, qint64 maxSize);

    const QString& fileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Decimal integers only; any other text gives the default.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    // An integer other than 0 is true; written as "1" or "0".
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    // Numbers with the regional decimal separator; any other text gives the default.
    double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
    void WriteFloat(const QString& section, const QString& ident, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    // The key names of a section, in order.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // "key=value" for each key of the section, in order.
    QStringList ReadSectionValues(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // Raise EArgumentOutOfRange for a name or value that the file cannot hold as written: a
    // line break would split it, a name's blanks at either end would be lost on loading, and a
    // key with "=" or starting with ";" or "[" reads back as something else. WriteString checks
    // all three; a value's own blanks at either end are still trimmed on loading.
    static void checkSectionName(const QString& section);
    static void checkKeyName(const QString& ident);
    static void checkValue(const QString& value);

    // Writes the whole ini to its file. Raises EFCreateError when it cannot be written.
    void UpdateFile() const;
    void Clear();

    // The lines of the file as UpdateFile writes them, and the reverse.
    QStringList GetStrings() const;
    void SetStrings(const QStringList& lines);

private:
    struct Line {
        QString key;   // empty for a raw line
        QString value; // the value, or the whole raw line
        bool raw = false;
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };

    qsizetype sectionIndex(const QString& name) const;
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionForWrite(const QString& name);
    const Line* findKey(const QString& section, const QString& ident) const;

    QString m_fileName;
    QStringList m_preamble; // lines before the first section
    QList<Section> m_sections;
};

} // namespace zr
