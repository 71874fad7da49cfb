#pragma once

// The one translation engine of a program that has no business core object (the admin tool,
// the hand-held scanner app). Created once by the main window and freed with it; forms created
// in between test GlobalTrsEngine for null and translate themselves with it. Main thread only.
#include <QString>

namespace zr {

class TZRTrsEngineV2;
class TZRTrsStringsV2;

extern TZRTrsEngineV2* GlobalTrsEngine;
extern TZRTrsStringsV2* GlobalTrsStrings;

// Replaces an engine left from an earlier creation. Without a root path only the translation
// folder and the language are used.
void CreateGlobalTrsEngine(const QString& ATrsPath, const QString& ALangASCIIName,
                           const QString& ARootPath = QString(), int AArchiveVersion = 0,
                           const QString& AContainer = QString(), const QString& ADatePath = QString(),
                           const QString& ALocalArchiveFile = QString());
void FreeGlobalTrsEngine();

} // namespace zr
