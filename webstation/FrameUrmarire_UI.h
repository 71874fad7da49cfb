#pragma once

// The tracking frame of the station screen: the order of the element just scanned with its
// final-station counters, a drawing of each of its windows in a grid sized from the browser,
// the stations that read the selected window and the order's accessories. The engine loads and
// draws; the frame decides what is shown, the filters, the captions and the drawings' grid.
#include "webstation/Frames_UI.h"

#include <QDateTime>

#include <memory>

namespace zr {

class TZROrvellWathBaza;

// ---- plain rules ----

// One drawing is about 225 x 180 device pixels on every screen: CSS pixels at a ratio, halves
// rounded to the even neighbour.
int LatimeDesenWeb(float ARatio);
int InaltimeDesenWeb(float ARatio);
// Drawings that fit side by side in a grid AWidth CSS pixels wide; at least one.
int NrColoaneDesenWeb(int ALatimeGrila, int ALatimeDesen);
// The window shown in a cell: record number from 1, column from 0.
int FereastraDinCelula(int ARecNo, int ANrColoane, int AColoana);
// The station of an orders column "Final...": the last two characters as a number, else the
// last one; 0 when neither is a number.
int NrPostColoanaFinalWeb(const QString& AFieldName);
// The caption of an orders column: for a final column of a station above 0 its name, " (", the
// field name and ")"; empty (unchanged) otherwise.
QString TitluColoanaFinalWeb(const QString& AFieldName, const std::function<QString(int)>& ANumePost);
// A column of the stations or accessories grid: a "Post" column of a station takes its name; a
// "Post" column whose fifth character is no digit names no station and keeps its own caption
// (empty title). Other columns are hidden but for the location, package, name and defect ones.
struct TColoanaPosturiWeb {
    QString Titlu; // empty: the column's own caption
    bool Vizibil = false;
};
TColoanaPosturiWeb ColoanaPosturiWeb(const QString& AFieldName, const std::function<QString(int)>& ANumePost);
// The cycle box as the filter takes it: its trimmed whole number, else AInvalid.
int CicluDinTextWeb(const QString& AText, int AInvalid);

class TFrameUrmarire : public TFrameWeb {
public:
    explicit TFrameUrmarire(const TContextFrame& AContext);
    ~TFrameUrmarire() override;

    void Creeaza(WebActions& A) override;
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;
    // Reloads the view (the screen calls it after each code and after a cancellation).
    void btnRefresh_2_Click(WebActions& A);
    // The screen's tracking update: the filters follow the element just found, then a reload.
    void AfiseazaUrmarireWeb(WebActions& A);

    TZROrvellWathBaza& WAtchBaza() { return *FWAtchBaza; }
    int NrColoaneDesen() const { return FNrColoane; }

    int FWidthDesenFer = 0;
    int FHeightDesenFer = 0;
    float FdevicePixelRatio = 1.0F;
    int FDesen_SelCol = -1;
    int FDesen_SelRecNo = 0;
    int FImgWidth = 225;
    int FImgHeight = 180;

private:
    void PregatesteUrmarireWeb();
    void ReafiseazaUrmarireWeb(int AIndexUltimaFereastra);
    void DeseneazaFerestreUrmarire(int AIndexUltimaFereastra, WebActions& A);
    void TrimiteOferte(WebActions& A);
    void TrimiteDetalii(WebActions& A);
    void TrimiteFiltre(WebActions& A);
    void edtCodCicluProdChange(const QString& AText, WebActions& A);

    std::unique_ptr<TZROrvellWathBaza> FWAtchBaza;
    WebActions* FActiuni = nullptr; // the answer being built while the engine calls the hooks
    QDateTime FData;                // the date picker; invalid: empty
    QString FCiclu;                 // the cycle box's text
    int FNrColoane = 1;
    QStringList FFisiereDesene;
    bool FListaOf = false, FListaDesenFer = true, FDetaliiFer = false, FListaAcc = false;
};

} // namespace zr
