/*
 * Reads the two translation data files on first use, keeps their rows for the rest of the run and
 * derives the English table from them.
 */
#include "support/TrsTestData.h"

#include <QByteArray>
#include <QtGlobal>

namespace zr::test {

// Without ZR_TEST_SOURCE_DIR the path is relative, so the tests then have to start in the
// repository root.
QString trsDataPath(const char* file) {
    return qEnvironmentVariable("ZR_TEST_SOURCE_DIR", QStringLiteral(".")) +
           QStringLiteral("/translation/data/") + QString::fromLatin1(file);
}

const std::vector<TrsDataRow>& messageData() {
    static const std::vector<TrsDataRow> rows = readTrsDataFile(trsDataPath("messages.tsv"));
    return rows;
}

const std::vector<TrsDataRow>& captionData() {
    static const std::vector<TrsDataRow> rows = readTrsDataFile(trsDataPath("fieldnames.tsv"));
    return rows;
}

// Only the Romanian text is trimmed; the English text keeps its outer blanks. Messages come before
// captions.
std::vector<TrsRow> englishRows() {
    std::vector<TrsRow> rows;
    for (const auto* data : {&messageData(), &captionData()})
        for (const TrsDataRow& r : *data)
            if (!r.english.isEmpty())
                rows.push_back({r.english, r.romanian.trimmed(), r.name, {}, {}, {}, {}});
    return rows;
}

} // namespace zr::test
