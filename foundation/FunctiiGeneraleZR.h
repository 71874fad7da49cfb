#pragma once

#include <QString>

#include <functional>

namespace zr {

// ---- Process-wide translation hooks
// A program installs them once at start (the station's main window installs its engine's
// field-name translator); any thread may read them afterwards. Empty means not installed.

using TTraduceNumeCampFunc = std::function<QString(const QString& AFieldName)>;
using TTraduceTextFunc = std::function<QString(const QString& AText)>;

void InstaleazaTraducereNumeCamp(TTraduceNumeCampFunc AFunc);
void InstaleazaTraducereTextGlobal(TTraduceTextFunc AFunc);
bool AreTraducereNumeCamp();

// The field's display name through the installed translator, else the name unchanged.
QString TraduceNumeCamp(const QString& AFieldName);
// The text through the installed translator, else the text unchanged.
QString TraduceTextGlobal(const QString& AText);

// ---- Currency table layout and the "IDUnicOferta IN (" filter builders
// (they need the in-memory tables and queries; they are added in this section)

} // namespace zr
