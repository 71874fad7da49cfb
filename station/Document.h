#pragma once

// The documents window: ten numbered buttons and the picture preview of the chosen document of
// the found element.
#include "station/RegistruFerestre.h"

#include <array>

class QLabel;
class QToolButton;

namespace zr {

class TDataModuleOrvellClient;
class TFormPreviewImg;

class TFormDocument : public TFereastraCopil {
public:
    TFormDocument(TDataModuleOrvellClient& ACore, QWidget* AParent);
    ~TFormDocument() override;

    void ReseteazaAfisarea() override { ReseteazaDoc(); }
    void AfiseazaElementul() override { AfiseazaDoc1(); }

    void AfiseazaDoc1();
    void AfiseazaDocumentul(int AIndex);
    // Puts button ANumar (1..10) down and shows its document.
    void sbtnDocXClick(int ANumar);
    void ReseteazaDoc();
    void PgUp();
    void PgDown();

    int DocumentAfisat() const { return FIndexAfisat; }
    TFormPreviewImg* Preview() const { return FPreview; }
    std::array<QToolButton*, 10> sbtnDoc{};
    // Shown instead of the preview for a document that is no picture.
    QLabel* lblNimic = nullptr;

private:
    TDataModuleOrvellClient& FCore;
    TFormPreviewImg* FPreview = nullptr;
    int FIndexAfisat = -1;
};

} // namespace zr
