#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace zr {

// One row of a translation data file (translation/data/*.tsv): the name of a text field,
// its Romanian default and its English text (empty when there is none).
struct TrsDataRow {
    QString name;
    QString romanian;
    QString english;
    int line = 0;
};

// Reads the text form of the data files: UTF-8, one row per line, "name<TAB>romanian<TAB>english",
// lines starting with "#" and empty lines ignored; inside a text "\t", "\n", "\r" and "\\" stand
// for tab, line feed, carriage return and backslash. Names must be plain identifiers and unique,
// or "-" for a plain text (a form's text, keyed by its Romanian wording, which must not be blank).
// Anything else raises EReadError naming the file and the line, so a broken file stops the build.
std::vector<TrsDataRow> parseTrsDataFile(const QByteArray& bytes, const QString& fileName);
std::vector<TrsDataRow> readTrsDataFile(const QString& path);

// The escaped form of a text as the data files hold it.
QString escapeTrsDataText(const QString& text);

// Writes a file the build generates from the data files, leaving it untouched (and its time
// with it) when it already holds these bytes, so nothing that depends on it is rebuilt.
// Raises EWriteError.
void writeGeneratedFile(const QString& path, const QByteArray& bytes);

} // namespace zr
