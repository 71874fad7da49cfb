/*
 * Turns the XML text of a split-panel layout into a tree of TPanelXML nodes and decides which leaf
 * shows which view. ConstruiestePaneluriDinXML parses the text and lets construieste descend
 * through the SidePanel/CenterPanel pairs, checking sizes and regions and gathering the settings
 * of the panels below the root into one map. AtribuieFrameLaFrunze then walks the finished tree
 * and writes Frame into its leaves. ToJson copies Frame as it stands, so it belongs after that
 * step.
 */
#include "webstation/ZRUniGUI_Utils.h"

#include "foundation/ZRXML.h"
#include "platform/NumberText.h"

#include <QRegularExpression>

namespace zr {

const QString kFormaXMLImplicita =
    QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
                   "<Base ID=\"1\">\r\n"
                   "  <SidePanel Region=\"west\" Width=\"50%\" ID=\"2\">\r\n"
                   "    <SidePanel Region=\"north\" Height=\"50%\" ID=\"4\" PanelType=\"1\"/>\r\n"
                   "    <CenterPanel PanelType=\"4\" Region=\"center\" ID=\"5\"/>\r\n"
                   "  </SidePanel>\r\n"
                   "  <CenterPanel Region=\"center\" ID=\"3\">\r\n"
                   "    <SidePanel Region=\"north\" Height=\"50%\" ID=\"6\" PanelType=\"2\"/>\r\n"
                   "    <CenterPanel PanelType=\"6\" Region=\"center\" ID=\"7\"/>\r\n"
                   "  </CenterPanel>\r\n"
                   "</Base>\r\n");

namespace {

int intreg(const TZRXMLNode& N, const QString& AAtribut, const TTraducere& Tr) {
    const QString t = N.GetAttribute(AAtribut).trimmed();
    // A blank attribute counts as 0; text that is not an integer raises EConvertError rather than
    // ELayoutXML, so a caller can meet both.
    if (t.isEmpty())
        return 0;
    const std::optional<int> v = readInt32(t);
    if (!v)
        throw EConvertError(Tr(QStringLiteral("'%1' nu este un număr întreg valid")).arg(t));
    return *v;
}

// "50%" (1..100) or pixels (1..10000); empty stays unset.
QString dimensiune(const QString& AText, const TTraducere& Tr) {
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,5})(%?)$"));
    const QString t = AText.trimmed();
    if (t.isEmpty())
        return t;
    const QRegularExpressionMatch m = re.match(t);
    // Text that does not match leaves n at 0, so the range test below refuses it too. "50%" passes
    // and "150%" does not, while "150" is taken as pixels. The limit of five digits keeps toInt
    // from overflowing.
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    const bool procent = m.hasMatch() && !m.captured(2).isEmpty();
    if (n < 1 || (procent && n > 100) || (!procent && n > 10000))
        throw ELayoutXML(Tr(QStringLiteral("Dimensiune de panou nevalidă: '%1'")).arg(AText));
    return t;
}

// Reads Settings1, Settings2 and so on until a number is missing: with Settings1 and Settings3
// only the first is read. The key joins ID and name, so panel 5 with the name Zoom gives "5Zoom";
// a repeated key keeps the last value.
void citesteSetari(int AID, const TZRXMLNode& N, QMap<QString, QString>& ASetari) {
    for (int n = 1;; ++n) {
        const TZRXMLNode* s = N.FindNode(QStringLiteral("Settings") + QString::number(n));
        if (!s)
            return;
        ASetari.insert(QString::number(AID) + s->GetAttribute(QStringLiteral("Name")),
                       s->GetAttribute(QStringLiteral("Value")));
    }
}

// Splits P when its node has a SidePanel and recurses into both halves; without one P stays a
// leaf, even if a CenterPanel is there. Both nodes are looked up before P.Side is set, so a
// finished split has both halves, which ToJson relies on after testing Side alone.
void construieste(const TZRXMLNode& N, TPanelXML& P, QMap<QString, QString>& ASetari, const TTraducere& Tr) {
    const TZRXMLNode* side = N.FindNode(QStringLiteral("SidePanel"));
    if (!side)
        return;
    const TZRXMLNode* center = N.FindNode(QStringLiteral("CenterPanel"));
    if (!center)
        throw ELayoutXML(
            Tr(QStringLiteral("Panoul %1 este împărțit fără panou central (CenterPanel)!")).arg(P.ID));
    P.Side = std::make_unique<TPanelXML>();
    TPanelXML& s = *P.Side;
    s.ID = intreg(*side, QStringLiteral("ID"), Tr);
    s.PanelType = intreg(*side, QStringLiteral("PanelType"), Tr);
    s.Region = side->GetAttribute(QStringLiteral("Region")).trimmed().toLower();
    if (s.Region != u"west" && s.Region != u"east" && s.Region != u"north" && s.Region != u"south")
        throw ELayoutXML(Tr(QStringLiteral("Regiune de panou nevalidă: '%1'"))
                             .arg(side->GetAttribute(QStringLiteral("Region"))));
    s.Width = dimensiune(side->GetAttribute(QStringLiteral("Width")), Tr);
    s.Height = dimensiune(side->GetAttribute(QStringLiteral("Height")), Tr);
    citesteSetari(s.ID, *side, ASetari);
    construieste(*side, s, ASetari, Tr);

    P.Center = std::make_unique<TPanelXML>();
    TPanelXML& c = *P.Center;
    c.ID = intreg(*center, QStringLiteral("ID"), Tr);
    c.PanelType = intreg(*center, QStringLiteral("PanelType"), Tr);
    c.Region = QStringLiteral("center");
    citesteSetari(c.ID, *center, ASetari);
    construieste(*center, c, ASetari, Tr);
}

void frunze(TPanelXML& P, QList<TPanelXML*>& AOrdine) {
    // Creation order: a side panel, then what is built inside it, then the centre panel.
    for (TPanelXML* copil : {P.Side.get(), P.Center.get()}) {
        if (!copil)
            continue;
        if (!copil->Split())
            AOrdine.append(copil);
        frunze(*copil, AOrdine);
    }
}

} // namespace

QJsonObject TPanelXML::ToJson() const {
    QJsonObject o{{QStringLiteral("id"), ID},         {QStringLiteral("panelType"), PanelType},
                  {QStringLiteral("region"), Region}, {QStringLiteral("width"), Width},
                  {QStringLiteral("height"), Height}, {QStringLiteral("frame"), Frame}};
    if (Split()) {
        o.insert(QStringLiteral("side"), Side->ToJson());
        o.insert(QStringLiteral("center"), Center->ToJson());
    }
    return o;
}

std::unique_ptr<TPanelXML> ConstruiestePaneluriDinXML(const QString& AText, QMap<QString, QString>& ASetari,
                                                      const TTraducere& Tr) {
    // Emptied before parsing, so a layout that raises leaves the map empty or partly filled, not
    // with its former content.
    ASetari.clear();
    TZRXMLDocument doc;
    if (!doc.LoadFromXML(AText.trimmed().isEmpty() ? kFormaXMLImplicita : AText))
        throw ELayoutXML(Tr(QStringLiteral("Forma nu conține niciun panou!")));
    const TZRXMLNode& base = *doc.DocumentElement();
    auto root = std::make_unique<TPanelXML>();
    root->ID = intreg(base, QStringLiteral("ID"), Tr);
    root->PanelType = intreg(base, QStringLiteral("PanelType"), Tr);
    root->Region = QStringLiteral("center");
    construieste(base, *root, ASetari, Tr);
    return root;
}

// In the default layout the leaves come as panels 4, 5, 6, 7 with types 1, 4, 2, 6, and all four
// get frames. With types 1, 4, 1, 6 the walk ends at the third leaf and returns 1, 4.
QList<int> AtribuieFrameLaFrunze(TPanelXML& ARadacina) {
    QList<TPanelXML*> ordine;
    frunze(ARadacina, ordine);
    for (TPanelXML* p : ordine)
        p->Frame = 0;
    QList<int> date;
    for (TPanelXML* p : ordine) {
        // A type outside the range, such as the 0 of a leaf without one, is skipped and does not
        // end the walk.
        if (p->PanelType < 1 || p->PanelType > kNrTipuriPanel)
            continue;
        if (date.contains(p->PanelType))
            break;
        p->Frame = p->PanelType;
        date.append(p->PanelType);
    }
    return date;
}

} // namespace zr
