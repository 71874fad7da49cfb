/*
 * Gives tests a throwaway data folder and an engine that works on it. writeTable() creates
 * client-dataset files, fieldNames() lists the columns of a dataset, and the fixture owns the
 * temporary directory and the folder cache. The engine receives the cache as a raw pointer, so it
 * has to be gone before the fixture is.
 */
#pragma once

#include "foundation/QKClientDataSet.h"
#include "platform/dataset/ClientDataSet.h"
#include "translation/TZRTrsEngineV2.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zr::test {

struct Col {
    const char* name;
    FieldType type;
    int size;
};

// Writes a client-dataset file with the given columns and rows (one value per column).
inline void writeTable(const QString& path, const std::vector<Col>& cols,
                       const std::vector<QVariantList>& rows) {
    // Creates the parent folders first, so a path in a new subfolder can be saved to.
    QDir().mkpath(QFileInfo(path).path());
    ClientDataSet cds;
    for (const Col& c : cols)
        cds.FieldDefs().Add(QString::fromLatin1(c.name), c.type, c.size);
    cds.CreateDataSet();
    for (const QVariantList& row : rows) {
        cds.Append();
        // Stops at the shorter side: two values for three columns leave the third unset, and
        // surplus values are ignored.
        for (int i = 0; i < row.size() && i < cds.FieldCount(); ++i)
            cds.Fields(i)->SetValue(row.at(i));
        cds.Post();
    }
    cds.MergeChangeLog();
    cds.SaveToFile(path);
}

inline std::vector<QString> fieldNames(const ClientDataSet& cds) {
    std::vector<QString> names;
    for (int i = 0; i < cds.FieldCount(); ++i)
        names.push_back(cds.Fields(i)->FieldName());
    return names;
}

// A temporary "root" with the data folder "Data" under a cache, and an engine on a memory
// source whose English table holds `rows`.
class TrsDataFolderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString root() const { return m_root.path() + u'/'; }
    QString data() const { return root() + QStringLiteral("Data/"); }

    // Call it once per test: a second call replaces m_cache and destroys the cache that the first
    // engine points to.
    std::unique_ptr<TZRTrsEngineV2> makeEngine(std::shared_ptr<const TrsTableSource> source,
                                               const QString& lang = QStringLiteral("English")) {
        QDir().mkpath(data());
        m_cache = std::make_unique<TFolderCache>(data());
        auto engine = std::make_unique<TZRTrsEngineV2>(std::move(source), lang);
        engine->SetDateCache(m_cache.get());
        // Sets the same language again, this time with the data folder, which the constructor was
        // not given. The cache has to be in place before.
        engine->SetLangASCIIName(engine->LangASCIIName(), data());
        return engine;
    }

    // Declared before m_cache, so the cache is destroyed first and the folder removed last.
    QTemporaryDir m_root;
    std::unique_ptr<TFolderCache> m_cache;
};

} // namespace zr::test
