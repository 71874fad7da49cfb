/*
 * Edits a screen layout as a tree in which a node is either a leaf with a panel type or a split
 * into a side half and a center half. SetXMLForma turns layout text into TNodForma nodes and
 * XMLForma writes them back. FSelectat points into that tree, and FCampuri is the form's copy of
 * the selected node: UniTreeView1Change fills the copy, SalveazaNodSelectat stores it. Eveniment
 * takes the page's values into FCampuri, runs one handler, then has Arata send the tree, fields
 * and preview.
 */
#include "webstation/EditareForma_UI.h"

#include "foundation/MesajEroare.h"
#include "foundation/ZRXML.h"
#include "platform/NumberText.h"

#include <QJsonArray>

namespace zr {

// The first entry is also the fallback that UniTreeView1Change shows for a region missing from
// this list.
const QStringList kRegiuniForma = {QStringLiteral("west"), QStringLiteral("east"), QStringLiteral("north"),
                                   QStringLiteral("south")};

namespace {

// Must keep the order of kRegiuniForma, because the two lists are joined by index: position 2 is
// "north" there and "Sus" here.
const QStringList kTextRegiuni = {QStringLiteral("Stânga"), QStringLiteral("Dreapta"), QStringLiteral("Sus"),
                                  QStringLiteral("Jos")};

// Left and right panels are sized by Width; other region texts, an empty one included, are sized
// by Height. The comparison is case-sensitive, which is why CitesteNodXML lower-cases the region
// first.
bool orizontal(const QString& ARegion) {
    return ARegion == u"west" || ARegion == u"east";
}

// An empty or blank attribute counts as 0, while text that is not an integer raises EConvertError
// and ends the load.
int intreg(const TZRXMLNode& N, const QString& AAtribut) {
    const QString t = N.GetAttribute(AAtribut).trimmed();
    if (t.isEmpty())
        return 0;
    const std::optional<int> v = readInt32(t);
    if (!v)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer").arg(t));
    return *v;
}

// A panel's named settings feed the preview; the editor does not write them back.
void citesteSetari(const TZRXMLNode& E, int AID, QMap<QString, QString>& ASetari) {
    // The elements are numbered from Settings1 without gaps: the first missing number ends the
    // reading, so with 1, 2 and 4 present, Settings4 is not read.
    for (int n = 1;; ++n) {
        const TZRXMLNode* s = E.FindNode(QStringLiteral("Settings") + QString::number(n));
        if (!s)
            return;
        // The key is the panel ID followed directly by the setting's name: ID 3 and name "Font"
        // give "3Font". The callers pass the ID returned by IDNou, which can differ from the one
        // in the XML.
        ASetari.insert(QString::number(AID) + s->GetAttribute(QStringLiteral("Name")),
                       s->GetAttribute(QStringLiteral("Value")));
    }
}

void scrieNodXML(TZRXMLNode& AParinte, const TNodForma& N) {
    const TZRPanelProp& p = N.Prop;
    TZRXMLNode* e;
    if (N.Text.startsWith(QLatin1String("SidePanel"))) {
        e = AParinte.AddChild(QStringLiteral("SidePanel"));
        e->SetAttribute(QStringLiteral("Region"), p.Region);
        // One size is written, the one that fits the region: a "west" panel that still holds a
        // Height from an earlier "north" is saved without it.
        if (orizontal(p.Region))
            e->SetAttribute(QStringLiteral("Width"), p.Width);
        else
            e->SetAttribute(QStringLiteral("Height"), p.Height);
    } else {
        e = AParinte.AddChild(QStringLiteral("CenterPanel"));
        e->SetAttribute(QStringLiteral("Region"), QStringLiteral("center"));
    }
    // A split node can still hold a type from its time as a leaf; it stays in the tree but is not
    // written.
    if (N.Frunza())
        e->SetAttribute(QStringLiteral("PanelType"), QString::number(p.PanelType));
    e->SetAttribute(QStringLiteral("ID"), QString::number(p.ID));
    if (!N.Frunza()) {
        scrieNodXML(*e, *N.Side);
        scrieNodXML(*e, *N.Center);
    }
}

// "50%" or "" -> ("50", "%"); anything else is pixels as typed.
QPair<QString, QString> dimensiuneInCampuri(const QString& AText) {
    // "50%" loses its last character, and a bare "%" gives an empty value. qMax keeps the length
    // at 0 for an empty text, where size - 1 would be -1.
    if (AText.isEmpty() || AText.endsWith(u'%'))
        return {AText.left(qMax<qsizetype>(0, AText.size() - 1)), QStringLiteral("%")};
    return {AText, QStringLiteral("px")};
}

// The reverse of dimensiuneInCampuri: " 50 " with "%" gives "50%", and "120" with "px" gives
// "120", since pixels carry no suffix in the layout.
QString campuriInDimensiune(const QString& AText, const QString& AUnitate) {
    const QString t = AText.trimmed();
    return AUnitate == u"%" ? t + u'%' : t;
}

// Nests the two halves under "_children", side first; a leaf has no such key. The recursion relies
// on Side and Center being set together.
QJsonObject arbore(const TNodForma& N) {
    QJsonObject o{{QStringLiteral("id"), N.Prop.ID},
                  {QStringLiteral("name"), N.Text},
                  {QStringLiteral("picture"), N.Imagine}};
    if (!N.Frunza())
        o.insert(QStringLiteral("_children"), QJsonArray{arbore(*N.Side), arbore(*N.Center)});
    return o;
}

// Every leaf gets its type's name; the panels in the area of the selected ID are marked.
void eticheteaza(QJsonObject& O, int ASelectat, bool AInZona, const QStringList& ANume) {
    // The mark is inherited: below the selected panel AInZona stays true for each descendant. An
    // ASelectat of 0 means no selection and marks nothing.
    const bool zona = AInZona || (ASelectat != 0 && O.value(QStringLiteral("id")).toInt() == ASelectat);
    O.insert(QStringLiteral("highlight"), zona);
    if (!O.contains(QStringLiteral("side"))) {
        const int tip = O.value(QStringLiteral("panelType")).toInt();
        O.insert(QStringLiteral("caption"),
                 tip >= 0 && tip < ANume.size() ? ANume.at(tip) : QStringLiteral("???"));
        return;
    }
    for (const char* k : {"side", "center"}) {
        // toObject returns a copy, so the labelled child must be inserted again or its marks would
        // be lost.
        QJsonObject c = O.value(QLatin1String(k)).toObject();
        eticheteaza(c, ASelectat, zona, ANume);
        O.insert(QLatin1String(k), c);
    }
}

} // namespace

// A name's position is its panel type number, so inserting or reordering entries would relabel
// existing layouts.
QStringList NumeTipuriPanel() {
    return {QStringLiteral("---"),
            QStringLiteral("Document"),
            QStringLiteral("Imagine 1"),
            QStringLiteral("Imagine 2"),
            QStringLiteral("Tabel"),
            QStringLiteral("Termopane ferestre"),
            QStringLiteral("Buffer între posturi"),
            QStringLiteral("Ferestre rămase nescanate"),
            QStringLiteral("Contor citiri pe toate posturile"),
            QStringLiteral("Text"),
            QStringLiteral("Setare Text 20"),
            QStringLiteral("Urmărire"),
            QStringLiteral("Formular"),
            QStringLiteral("Setare locație"),
            QStringLiteral("Asociere cod fereastră"),
            QStringLiteral("Tabel 3 accesorii fereastră"),
            QStringLiteral("Raport optimizare")};
}

QString RegiuneInText(const QString& ARegion, const TTraducere& Tr) {
    const qsizetype i = kRegiuniForma.indexOf(ARegion);
    return i < 0 ? ARegion : Tr(kTextRegiuni.at(i));
}

// Translates each name again and compares it with the text; if two regions had the same
// translation, the earlier one in the list would win.
QString TextInRegiune(const QString& AText, const TTraducere& Tr) {
    for (qsizetype i = 0; i < kTextRegiuni.size(); ++i)
        if (Tr(kTextRegiuni.at(i)) == AText)
            return kRegiuniForma.at(i);
    return AText;
}

TfrmEditareForma::TfrmEditareForma(TTraducere ATr) : Tr(std::move(ATr)) {}

// IDs read as 1, 5, 3 come out as 1, 5, 6, and an ID of 0 becomes FLastID + 1. The result depends
// on the order of the calls.
int TfrmEditareForma::IDNou(int AID) {
    // IDs stay unique: one that does not grow in reading order is given the next free one.
    FLastID = AID > FLastID ? AID : FLastID + 1;
    return FLastID;
}

void TfrmEditareForma::SetXMLForma(const QString& AText) {
    // Cleared before the tree is freed, since it points to a node inside it.
    FSelectat = nullptr;
    FRadacina.reset();
    FSetariForma.clear();
    FLastID = 0;
    // A text too short for a split, or a blank one, is no layout.
    if (AText.size() <= kMaxCaractereFaraForma || AText.trimmed().isEmpty()) {
        // With no tree, this clears the selection and returns the fields to their defaults.
        UniTreeView1Change(0);
        return;
    }
    TZRXMLDocument doc;
    if (!doc.LoadFromXML(AText))
        throw EZRXMLError(QStringLiteral("Parse error"));
    const TZRXMLNode& base = *doc.DocumentElement();
    // The tree grows in a local pointer, so an exception during reading frees the partial nodes
    // and leaves FRadacina empty.
    auto radacina = std::make_unique<TNodForma>();
    radacina->Text = QStringLiteral("Base");
    radacina->Prop.ID = IDNou(intreg(base, QStringLiteral("ID")));
    radacina->Prop.PanelType = intreg(base, QStringLiteral("PanelType"));
    CitesteNodXML(base, *radacina);
    // The move hands over the pointer while the node keeps its address, so its children's Parinte
    // links stay valid.
    FRadacina = std::move(radacina);
    UniTreeView1Change(FRadacina->Prop.ID);
}

// Reads the two halves of N and then calls itself for each of them; an element without a SidePanel
// leaves N a leaf.
void TfrmEditareForma::CitesteNodXML(const TZRXMLNode& E, TNodForma& N) {
    const TZRXMLNode* side = E.FindNode(QStringLiteral("SidePanel"));
    if (!side)
        return;
    const TZRXMLNode* center = E.FindNode(QStringLiteral("CenterPanel"));
    if (!center)
        throw ELayoutXML(
            Tr(QStringLiteral("Panoul %1 este împărțit fără panou central (CenterPanel)!")).arg(N.Prop.ID));
    N.Side = std::make_unique<TNodForma>();
    N.Center = std::make_unique<TNodForma>();
    TNodForma& s = *N.Side;
    TNodForma& c = *N.Center;
    s.Text = QStringLiteral("SidePanel");
    s.Parinte = &N;
    s.Prop.Region = side->GetAttribute(QStringLiteral("Region")).trimmed().toLower();
    s.Prop.Width = side->GetAttribute(QStringLiteral("Width"));
    s.Prop.Height = side->GetAttribute(QStringLiteral("Height"));
    s.Prop.PanelType = intreg(*side, QStringLiteral("PanelType"));
    // Both halves get their IDs before the children of either. Suppose center 3 was split into 4
    // and 5, then side 2 into 6 and 7: a reload meets 6 and 7 first, so 4 and 5 become 8 and 9.
    s.Prop.ID = IDNou(intreg(*side, QStringLiteral("ID")));
    citesteSetari(*side, s.Prop.ID, FSetariForma);
    s.Imagine = orizontal(s.Prop.Region) ? 0 : 1;
    c.Text = QStringLiteral("CenterPanel");
    c.Parinte = &N;
    c.Prop.Region = QStringLiteral("center");
    c.Prop.PanelType = intreg(*center, QStringLiteral("PanelType"));
    c.Prop.ID = IDNou(intreg(*center, QStringLiteral("ID")));
    citesteSetari(*center, c.Prop.ID, FSetariForma);
    c.Imagine = s.Imagine;
    CitesteNodXML(*side, s);
    CitesteNodXML(*center, c);
}

// Builds the text from the nodes at each call, so values still waiting in FCampuri are not in it
// until SalveazaNodSelectat has stored them.
QString TfrmEditareForma::XMLForma() const {
    if (!FRadacina)
        return QString();
    TZRXMLDocument doc;
    TZRXMLNode* base = doc.AddChild(QStringLiteral("Base"));
    base->SetAttribute(QStringLiteral("ID"), QString::number(FRadacina->Prop.ID));
    // A root that is a leaf keeps the type it was loaded with.
    if (FRadacina->Frunza() && FRadacina->Prop.PanelType != 0)
        base->SetAttribute(QStringLiteral("PanelType"), QString::number(FRadacina->Prop.PanelType));
    if (!FRadacina->Frunza()) {
        scrieNodXML(*base, *FRadacina->Side);
        scrieNodXML(*base, *FRadacina->Center);
    }
    return doc.SaveToString(true);
}

// Searches depth first, side before center, and returns the first match. Null comes in for an
// empty tree and goes out when no node has the ID.
TNodForma* TfrmEditareForma::CautaNod(TNodForma* N, int AID) const {
    if (!N)
        return nullptr;
    if (N->Prop.ID == AID)
        return N;
    if (N->Frunza())
        return nullptr;
    if (TNodForma* s = CautaNod(N->Side.get(), AID))
        return s;
    return CautaNod(N->Center.get(), AID);
}

// N keeps its own properties, so its old type counts again if the halves are deleted. A delete
// does not lower FLastID, so the ID of a removed panel is not given again before the next load.
void TfrmEditareForma::Imparte(TNodForma& N) {
    N.Side = std::make_unique<TNodForma>();
    N.Center = std::make_unique<TNodForma>();
    N.Side->Text = QStringLiteral("SidePanel");
    N.Side->Parinte = &N;
    N.Side->Prop.ID = ++FLastID;
    N.Side->Prop.Region = QStringLiteral("west");
    N.Side->Prop.Width = QStringLiteral("50%");
    N.Center->Text = QStringLiteral("CenterPanel");
    N.Center->Parinte = &N;
    N.Center->Prop.ID = ++FLastID;
    N.Center->Prop.Region = QStringLiteral("center");
}

void TfrmEditareForma::btnImparteClick() {
    // In an existing tree the selected node must be a leaf; splitting a split node would replace
    // its halves and all below them.
    if (FRadacina && (!FSelectat || !FSelectat->Frunza()))
        return;
    if (!FRadacina) {
        // An empty tree gets its root and first split in one click: after an empty load the base
        // is 1, the side 2 and the center 3.
        FRadacina = std::make_unique<TNodForma>();
        FRadacina->Text = QStringLiteral("Base");
        FRadacina->Prop.ID = ++FLastID;
        FSelectat = FRadacina.get();
    }
    Imparte(*FSelectat);
    // Selecting the same node again refreshes the fields: it is no longer a leaf, so its type
    // choice is hidden.
    UniTreeView1Change(FSelectat->Prop.ID);
}

void TfrmEditareForma::btnStergeClick() {
    if (!FSelectat)
        return;
    // Deleting one half removes both with their subtrees, because a split needs the pair; the
    // parent becomes a leaf. The parent is fetched first, since the resets destroy the selected
    // node itself.
    if (TNodForma* p = FSelectat->Parinte) {
        p->Side.reset();
        p->Center.reset();
    } else {
        FRadacina.reset();
    }
    // The old pointer now refers to a freed node, so it is dropped before the root, if one is
    // left, is selected.
    FSelectat = nullptr;
    UniTreeView1Change(FRadacina ? FRadacina->Prop.ID : 0);
}

void TfrmEditareForma::UniTreeView1Change(int AID) {
    FSelectat = CautaNod(FRadacina.get(), AID);
    TCampuriForma c;
    const TNodForma* n = FSelectat;
    // With the root or nothing selected, the defaults stay and each field remains hidden.
    if (n && n->Parinte) {
        const bool side = n->Text.startsWith(QLatin1String("SidePanel"));
        if (side) {
            c.WidthVizibil = orizontal(n->Prop.Region);
            c.HeightVizibil = !c.WidthVizibil;
            c.RegionVizibil = true;
        }
        c.TipVizibil = n->Frunza();
        std::tie(c.Width, c.WidthType) = dimensiuneInCampuri(n->Prop.Width);
        std::tie(c.Height, c.HeightType) = dimensiuneInCampuri(n->Prop.Height);
        // The "center" region is not in the list, so a center panel shows the "west" fallback; its
        // RegionVizibil is false, which keeps that value from being saved.
        c.Region = kRegiuniForma.contains(n->Prop.Region) ? n->Prop.Region : kRegiuniForma.first();
        c.PanelType = n->Prop.PanelType;
    }
    FCampuri = c;
}

void TfrmEditareForma::cbxRegionChange() {
    // Only a side panel has a region to change.
    if (!FSelectat || !FSelectat->Parinte || !FCampuri.RegionVizibil)
        return;
    TCampuriForma& c = FCampuri;
    const bool o = orizontal(c.Region);
    FSelectat->Imagine = o ? 0 : 1;
    // Both halves carry the picture of the one split they form, so the center follows the side.
    FSelectat->Parinte->Center->Imagine = FSelectat->Parinte->Side->Imagine;
    // The size that goes with the new side is shown, with half of the parent when it has none.
    QString& valoare = o ? c.Width : c.Height;
    QString& unitate = o ? c.WidthType : c.HeightType;
    // Turning a "west" panel without a height to "north" proposes 50%, while a height it already
    // had is used again.
    if (valoare.trimmed().isEmpty()) {
        valoare = QStringLiteral("50");
        unitate = QStringLiteral("%");
    }
    // Must come before the save, because visibility decides which size SalveazaNodSelectat stores.
    c.WidthVizibil = o;
    c.HeightVizibil = !o;
    SalveazaNodSelectat();
}

// Stores just the visible fields, so hidden ones keep what the node already had, such as the
// "center" region or the size for the other direction.
void TfrmEditareForma::SalveazaNodSelectat() {
    if (!FSelectat || !FSelectat->Parinte)
        return;
    const TCampuriForma& c = FCampuri;
    TZRPanelProp& p = FSelectat->Prop;
    if (c.WidthVizibil)
        p.Width = campuriInDimensiune(c.Width, c.WidthType);
    if (c.HeightVizibil)
        p.Height = campuriInDimensiune(c.Height, c.HeightType);
    if (c.RegionVizibil)
        p.Region = c.Region;
    if (c.TipVizibil)
        p.PanelType = c.PanelType;
}

QJsonObject TfrmEditareForma::Previzualizare() const {
    if (!FRadacina)
        return {{QStringLiteral("root"), QJsonValue()}};
    QMap<QString, QString> setari;
    try {
        // The preview is built from the text that XMLForma returns, not from the nodes, so it
        // shows the layout as it would be saved.
        std::unique_ptr<TPanelXML> p = ConstruiestePaneluriDinXML(XMLForma(), setari, Tr);
        QJsonObject o = p->ToJson();
        QStringList nume = NumeTipuriPanel();
        for (QString& n : nume)
            n = Tr(n);
        eticheteaza(o, FSelectat ? FSelectat->Prop.ID : 0, false, nume);
        return {{QStringLiteral("root"), o}};
    } catch (const std::exception& e) {
        // A size the layout cannot use shows at once, in place of the preview.
        return {{QStringLiteral("root"), QJsonValue()}, {QStringLiteral("error"), TextEroare(e, {}, Tr)}};
    }
}

// Sends the complete state on each call; an empty tree goes out as no rows, and a selected ID of 0
// means no selection.
void TfrmEditareForma::Arata(WebActions& A) {
    A.add(QStringLiteral("editorTree"),
          {{QStringLiteral("rows"), FRadacina ? QJsonArray{arbore(*FRadacina)} : QJsonArray()},
           {QStringLiteral("selected"), FSelectat ? FSelectat->Prop.ID : 0}});
    const TCampuriForma& c = FCampuri;
    A.add(QStringLiteral("editorFields"), {{QStringLiteral("widthVisible"), c.WidthVizibil},
                                           {QStringLiteral("heightVisible"), c.HeightVizibil},
                                           {QStringLiteral("regionVisible"), c.RegionVizibil},
                                           {QStringLiteral("typeVisible"), c.TipVizibil},
                                           {QStringLiteral("width"), c.Width},
                                           {QStringLiteral("widthType"), c.WidthType},
                                           {QStringLiteral("height"), c.Height},
                                           {QStringLiteral("heightType"), c.HeightType},
                                           {QStringLiteral("region"), c.Region},
                                           {QStringLiteral("panelType"), c.PanelType}});
    A.add(QStringLiteral("editorPreview"), Previzualizare());
}

bool TfrmEditareForma::EsteControlulMeu(const QString& AControl) {
    return AControl.startsWith(QLatin1String("ef"));
}

bool TfrmEditareForma::Eveniment(const WebEvent& E, WebActions& A, bool& AOK) {
    AOK = false;
    const QString& ctl = E.control;
    // Closing returns before the fields are read and without adding an action; AOK tells the
    // caller which of the two buttons it was.
    if (ctl == u"efOK" || ctl == u"efAnuleaza") {
        AOK = ctl == u"efOK";
        return true;
    }
    // The fields as the page holds them; the visibility is the server's own.
    TCampuriForma& c = FCampuri;
    // A parameter the page did not send leaves the field as it was, and longer values are cut to
    // 20 characters.
    const auto camp = [&E](const char* ANume, QString& AValoare) {
        const QString k = QString::fromLatin1(ANume);
        if (E.params.contains(k))
            AValoare = E.param(k).left(20);
    };
    camp("width", c.Width);
    camp("height", c.Height);
    // The unit passes through a local so that a text other than "px" ends up as "%"; the field
    // never holds a third unit.
    QString unitate = c.WidthType;
    camp("widthType", unitate);
    c.WidthType = unitate == u"px" ? QStringLiteral("px") : QStringLiteral("%");
    unitate = c.HeightType;
    camp("heightType", unitate);
    c.HeightType = unitate == u"px" ? QStringLiteral("px") : QStringLiteral("%");
    QString regiune = c.Region;
    camp("region", regiune);
    if (kRegiuniForma.contains(regiune))
        c.Region = regiune;
    // Text that is not a number, or a number outside 0..kNrTipuriPanel, leaves the previous type
    // in place.
    if (const std::optional<int> t = readInt32(E.param(QStringLiteral("panelType")));
        t && *t >= 0 && *t <= kNrTipuriPanel)
        c.PanelType = *t;

    // The values taken above reach the node through the region, type and fields events. A split, a
    // delete or a new selection refills FCampuri from the tree instead, so values sent along with
    // it are replaced.
    if (ctl == u"efSplit")
        btnImparteClick();
    else if (ctl == u"efDelete")
        btnStergeClick();
    else if (ctl == u"efTree")
        UniTreeView1Change(readInt32(E.param(QStringLiteral("id"))).value_or(0));
    else if (ctl == u"efRegion")
        cbxRegionChange();
    else if (ctl == u"efPanelType")
        cbxPanelTypeChange();
    else if (ctl == u"efFields")
        SalveazaNodSelectat();
    Arata(A);
    return false;
}

} // namespace zr
