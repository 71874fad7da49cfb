#pragma once

// The administrator's editor of a configuration's screen layout: the split panels as a tree,
// the properties of the chosen panel, and a preview built by the station screen's own builder.
#include "platform/web/WebProtocol.h"
#include "webstation/ZRUniGUI_Utils.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace zr {

struct TZRPanelProp {
    QString Region; // the layout's region ("west", "east", "north", "south"); other texts kept
    QString Width;
    QString Height;
    int PanelType = 0;
    int ID = 0;
};

struct TNodForma {
    QString Text;    // "Base", "SidePanel" or "CenterPanel"
    int Imagine = 0; // 0: a left or right split, 1: a top or bottom split
    TZRPanelProp Prop;
    TNodForma* Parinte = nullptr;
    std::unique_ptr<TNodForma> Side; // both set on a split, none on a leaf
    std::unique_ptr<TNodForma> Center;
    bool Frunza() const { return !Side; }
};

// The property fields as the page shows them; the page sends their values back with each event.
struct TCampuriForma {
    bool WidthVizibil = false;
    bool HeightVizibil = false;
    bool RegionVizibil = false;
    bool TipVizibil = false;
    QString Width, WidthType = QStringLiteral("%");
    QString Height, HeightType = QStringLiteral("%");
    QString Region = QStringLiteral("west");
    int PanelType = 0;
};

// The regions offered, in the order of the region choice.
extern const QStringList kRegiuniForma;
// The Romanian names of the panel types 0..16 ("---", "Document", ...).
QStringList NumeTipuriPanel();
// "west" <-> "Stânga" ... in the user's language; any other text passes unchanged both ways.
QString RegiuneInText(const QString& ARegion, const TTraducere& Tr);
QString TextInRegiune(const QString& AText, const TTraducere& Tr);

class TfrmEditareForma {
public:
    explicit TfrmEditareForma(TTraducere ATr);

    // A text of at most this many characters is no layout: the editor starts with an empty tree.
    static constexpr qsizetype kMaxCaractereFaraForma = 19;

    // Loads a layout; a short or blank text is no layout. Raises the XML reader's error.
    void SetXMLForma(const QString& AText);
    // The layout of the tree, without the panels' named settings; empty for an empty tree.
    QString XMLForma() const;

    void btnImparteClick();
    void btnStergeClick();
    // Selects the node of that panel ID (none when no node has it).
    void UniTreeView1Change(int AID);
    void cbxRegionChange();
    void cbxPanelTypeChange() { SalveazaNodSelectat(); }
    void SalveazaNodSelectat();

    TCampuriForma& Campuri() { return FCampuri; }
    const TNodForma* Radacina() const { return FRadacina.get(); }
    const TNodForma* Selectat() const { return FSelectat; }
    int LastID() const { return FLastID; }
    const QMap<QString, QString>& SetariForma() const { return FSetariForma; }

    // The page's side: the tree, the fields and the preview.
    void Arata(WebActions& A);
    // Applies the fields the page sent, then the event; true when it closes (AOK: with "OK").
    bool Eveniment(const WebEvent& AEvent, WebActions& A, bool& AOK);
    // The editor's events all name one of its controls.
    static bool EsteControlulMeu(const QString& AControl);

private:
    void CitesteNodXML(const class TZRXMLNode& AElement, TNodForma& ANod);
    int IDNou(int AID);
    TNodForma* CautaNod(TNodForma* ANod, int AID) const;
    void Imparte(TNodForma& ANod);
    QJsonObject Previzualizare() const;

    TTraducere Tr;
    int FLastID = 0;
    QMap<QString, QString> FSetariForma;
    std::unique_ptr<TNodForma> FRadacina;
    TNodForma* FSelectat = nullptr;
    TCampuriForma FCampuri;
};

} // namespace zr
