#pragma once

#include "translation/TrsDataFile.h"
#include "translation/TrsTable.h"

#include <QString>

#include <vector>

namespace zr::test {

// The repository's translation data files.
QString trsDataPath(const char* file);
const std::vector<TrsDataRow>& messageData();
const std::vector<TrsDataRow>& captionData();

// The English table as the data files give it: one named row per text that has an English text.
std::vector<TrsRow> englishRows();

} // namespace zr::test
