/*
 * Owns the program's single translation engine through two globals, which are set together when it
 * is created and cleared together when it is freed.
 */
#include "translation/GlobalTrsEngine.h"

#include "translation/TZRTrsEngineV2.h"

namespace zr {

TZRTrsEngineV2* GlobalTrsEngine = nullptr;
TZRTrsStringsV2* GlobalTrsStrings = nullptr;

void CreateGlobalTrsEngine(const QString& ATrsPath, const QString& ALangASCIIName, const QString& ARootPath,
                           int AArchiveVersion, const QString& AContainer, const QString& ADatePath,
                           const QString& ALocalArchiveFile) {
    // Freed before the new one is built, so if a constructor throws both pointers stay null.
    FreeGlobalTrsEngine();
    GlobalTrsEngine = ARootPath.isEmpty()
                          ? new TZRTrsEngineV2(ATrsPath, ALangASCIIName)
                          : new TZRTrsEngineV2(ATrsPath, ALangASCIIName, ARootPath, ADatePath, AContainer,
                                               ALocalArchiveFile, AArchiveVersion);
    // Points into the engine and must not be deleted.
    GlobalTrsStrings = &GlobalTrsEngine->TS();
}

void FreeGlobalTrsEngine() {
    // The message table goes first: it lives inside the engine.
    GlobalTrsStrings = nullptr;
    delete GlobalTrsEngine;
    GlobalTrsEngine = nullptr;
}

} // namespace zr
