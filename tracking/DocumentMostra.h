#pragma once

// A sample document for the preview of document margins: the first stored document of a number
// in the weekly documents tables of windows or accessories, newest week first.
#include <QByteArray>
#include <QDateTime>

namespace zr {

class TDataModuleOrvellClient;

struct TDocumentMostra {
    bool TabelLipsa = false; // a week's table is missing: the search stopped there
    QByteArray Document;     // empty when no week of the six had one
};

// Document ANrDoc (1..5) of this week's table, else of up to five weeks back.
TDocumentMostra DocumentMostra(TDataModuleOrvellClient& AdmOrvellC, bool AFerestre, int ANrDoc,
                               const QDateTime& AAcum);

} // namespace zr
