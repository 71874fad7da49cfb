// The layout editor: a layout read into the tree and written back, and the tree edits an
// administrator makes (split, delete, region, size, type).
#include "foundation/ZRXML.h"
#include "webstation/EditareForma_UI.h"

#include <gtest/gtest.h>

#include <functional>

namespace zr {
namespace {

// Returns the text as it is, so the tests can expect the untranslated captions, such as "Dreapta".
const TTraducere kTr = [](const QString& t) { return t; };

// "id:type" for a leaf, "id[region size](side,center)" for a split, as the station builds it.
QString forma(const TPanelXML& p) {
    if (!p.Split())
        return QStringLiteral("%1:%2").arg(p.ID).arg(p.PanelType);
    const TPanelXML& s = *p.Side;
    // Left and right panels are sized by width, the others by height. A size in pixels has no unit
    // in the result ("300"), a percentage keeps its sign ("40%").
    const QString dim = s.Region == u"west" || s.Region == u"east" ? s.Width : s.Height;
    // The four texts go in through one call of arg(), which does not search the inserted texts for
    // place markers; a size such as "50%" therefore stays as it is.
    return QStringLiteral("%1[%2 %3](%4,%5)").arg(p.ID).arg(s.Region, dim, forma(s), forma(*p.Center));
}

// Builds the panels from the written text with ConstruiestePaneluriDinXML instead of asking the
// editor for its tree, so the tests compare what a reader of the layout gets. The settings met on
// the way go to setari when the caller gives one.
QString construita(const QString& xml, QMap<QString, QString>* setari = nullptr) {
    QMap<QString, QString> s;
    const QString t = forma(*ConstruiestePaneluriDinXML(xml, s, kTr));
    if (setari)
        *setari = s;
    return t;
}

// Five nodes: 1 is split into 2 (east, 300 pixels) and 3, and 3 is split into 4 (south, 40 %) and
// 5. Tests below rely on these IDs, and on the highest being 5 when they predict the IDs of new
// nodes.
QString cuSetari() {
    return QStringLiteral("<Base ID=\"1\"><Settings1 Name=\"Zoom\" Value=\"2\"/>"
                          "<SidePanel Region=\"east\" Width=\"300\" ID=\"2\" PanelType=\"9\">"
                          "<Settings1 Name=\"Font\" Value=\"Arial\"/><Settings2 Name=\"Size\" Value=\"14\"/>"
                          "</SidePanel><CenterPanel Region=\"center\" ID=\"3\">"
                          "<SidePanel Region=\"south\" Height=\"40%\" ID=\"4\" PanelType=\"4\"/>"
                          "<CenterPanel Region=\"center\" ID=\"5\" PanelType=\"11\">"
                          "<Settings1 Name=\"Mod\" Value=\"a&amp;b\"/></CenterPanel></CenterPanel></Base>");
}

// The input text is not compared with the output, since the editor does not write everything it
// reads. Instead the written text must build the expected tree, and loading and writing it once
// more must change nothing. A node without PanelType counts as type 0.
TEST(LayoutEditor, LoadWriteLoadKeepsTheLayout) {
    struct Case {
        QString xml;
        QString tree;
    } cases[] = {
        {kFormaXMLImplicita, QStringLiteral("1[west 50%](2[north 50%](4:1,5:4),3[north 50%](6:2,7:6))")},
        // Twenty characters are a layout.
        {QStringLiteral("<Base ID=\"1234567\"/>"), QStringLiteral("1234567:0")},
        {QStringLiteral("<Base ID=\"7\" PanelType=\"11\"/>"), QStringLiteral("7:11")},
        {cuSetari(), QStringLiteral("1[east 300](2:9,3[south 40%](4:4,5:11))")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        TfrmEditareForma ed(kTr);
        ed.SetXMLForma(c.xml);
        const QString scris = ed.XMLForma();
        EXPECT_EQ(construita(scris), c.tree);
        TfrmEditareForma din(kTr);
        din.SetXMLForma(scris);
        EXPECT_EQ(din.XMLForma(), scris);
    }
}

TEST(LayoutEditor, SettingsAreReadForThePreviewButNotWrittenBack) {
    TfrmEditareForma ed(kTr);
    ed.SetXMLForma(cuSetari());
    // The keys are the node's ID followed by the setting's name. The layout holds four settings,
    // one of them on node 1, which is split, and three are expected here.
    const QMap<QString, QString> citite = ed.SetariForma();
    EXPECT_EQ(citite.size(), 3);
    EXPECT_EQ(citite.value(QStringLiteral("2Font")), u"Arial");
    EXPECT_EQ(citite.value(QStringLiteral("5Mod")), u"a&b");
    const QString scris = ed.XMLForma();
    EXPECT_FALSE(scris.contains(QStringLiteral("Settings"))) << scris.toStdString();
    // Building from the written text must find no settings either, so a layout that goes through
    // the editor keeps its panels but not their settings.
    QMap<QString, QString> dupa;
    EXPECT_EQ(construita(scris, &dupa), u"1[east 300](2:9,3[south 40%](4:4,5:11))");
    EXPECT_TRUE(dupa.isEmpty());
}

// The length is judged before the content: "x" as an ID passes silently in a short text, while
// "xxxxxxxx" makes 21 characters and raises.
TEST(LayoutEditor, BlankTextIsNoLayoutAndBadTextRaises) {
    // Nineteen characters or fewer are no layout, valid or not.
    for (const QString& t : {QString(), QStringLiteral("   \r\n "), QStringLiteral("<Base ID=\"1\"/>"),
                             QStringLiteral("<Base ID=\"123456\"/>"), QStringLiteral("<Base ID=\"x\"/>")}) {
        TfrmEditareForma ed(kTr);
        ed.SetXMLForma(t);
        EXPECT_EQ(ed.Radacina(), nullptr);
        EXPECT_EQ(ed.XMLForma(), QString());
    }
    // Each text fails with its own exception type: XML that is not closed, an ID that is not a
    // number, and a Base with a side panel but no centre.
    TfrmEditareForma ed(kTr);
    EXPECT_THROW(ed.SetXMLForma(QStringLiteral("<Base ID=\"1\"><SidePanel ID=\"2\">")), EZRXMLError);
    EXPECT_THROW(ed.SetXMLForma(QStringLiteral("<Base ID=\"xxxxxxxx\"/>")), EConvertError);
    EXPECT_THROW(ed.SetXMLForma(QStringLiteral("<Base ID=\"1\"><SidePanel ID=\"2\"/></Base>")), ELayoutXML);
}

// An ID is kept when it is above the last one given; otherwise, or when it is missing, it becomes
// the last one plus 1. With 5, 3 and 9, the 3 becomes 6 and the 9 stays. A size missing from the
// text stays empty, hence "[west ]".
TEST(LayoutEditor, IdsThatDoNotGrowAreRenumbered) {
    struct Case {
        const char* xml;
        const char* tree;
    } cases[] = {
        {"<Base ID=\"1\"><SidePanel Region=\"west\" ID=\"2\"/><CenterPanel ID=\"2\"/></Base>",
         "1[west ](2:0,3:0)"},
        {"<Base ID=\"5\"><SidePanel Region=\"north\" ID=\"3\"/><CenterPanel ID=\"9\"/></Base>",
         "5[north ](6:0,9:0)"},
        {"<Base><SidePanel Region=\"west\"/><CenterPanel/></Base>", "1[west ](2:0,3:0)"},
    };
    for (const Case& c : cases) {
        TfrmEditareForma ed(kTr);
        ed.SetXMLForma(QString::fromUtf8(c.xml));
        EXPECT_EQ(construita(ed.XMLForma()), QString::fromUtf8(c.tree)) << c.xml;
    }
}

TEST(LayoutEditor, SplitAndDeleteEditTheTree) {
    TfrmEditareForma ed(kTr);
    ed.SetXMLForma(QString());
    // An empty tree: the split makes "Base" with a left half of 50 %.
    ed.btnImparteClick();
    EXPECT_EQ(construita(ed.XMLForma()), u"1[west 50%](2:0,3:0)");
    // A split node is not split again.
    ed.UniTreeView1Change(1);
    ed.btnImparteClick();
    // The new nodes took 2 and 3; an unchanged LastID shows that the refused split used up no IDs.
    EXPECT_EQ(ed.LastID(), 3);

    // A leaf of type 4, split: the type leaves the text; undone, it is back.
    ed.UniTreeView1Change(3);
    ed.Campuri().PanelType = 4;
    // Writing to Campuri() changes only the field; the handler carries the value into the selected
    // node.
    ed.cbxPanelTypeChange();
    EXPECT_EQ(construita(ed.XMLForma()), u"1[west 50%](2:0,3:4)");
    // The new halves start with type 0 and do not inherit the 4. Node 3 keeps its type in memory
    // while it is split, which is how the delete below can bring it back.
    ed.btnImparteClick();
    EXPECT_EQ(construita(ed.XMLForma()), u"1[west 50%](2:0,3[west 50%](4:0,5:0))");
    EXPECT_FALSE(ed.XMLForma().contains(QStringLiteral("PanelType=\"4\"")));
    // Deleting a side node turns its parent back into a leaf.
    ed.UniTreeView1Change(4);
    // Deleting 4 removes its sibling 5 as well, as a split has both halves or none. The selection
    // then goes to node 1, not to the parent 3.
    ed.btnStergeClick();
    EXPECT_EQ(construita(ed.XMLForma()), u"1[west 50%](2:0,3:4)");
    ASSERT_NE(ed.Selectat(), nullptr);
    EXPECT_EQ(ed.Selectat()->Prop.ID, 1);
    // Nothing selected in a tree that is not empty: no split.
    ed.UniTreeView1Change(99);
    ed.btnImparteClick();
    EXPECT_EQ(ed.LastID(), 5);
    // The root deletes the whole tree.
    ed.UniTreeView1Change(1);
    ed.btnStergeClick();
    EXPECT_EQ(ed.XMLForma(), QString());
}

TEST(LayoutEditor, EditedLayoutsSettleAfterOneRoundTrip) {
    // Splits deep in the side half give IDs above those of the centre half: read back, those
    // are renumbered once, and the text then stays as it is.
    TfrmEditareForma ed(kTr);
    ed.SetXMLForma(cuSetari());
    ed.UniTreeView1Change(2);
    ed.btnImparteClick();
    ed.UniTreeView1Change(6);
    ed.btnImparteClick();
    // Splitting 2 gave 6 and 7, splitting 6 gave 8 and 9. Read back, both halves of a split get
    // their IDs before either is entered: 1, then 2 and 3, 6 and 7, 8 and 9, all growing. Nodes 4
    // and 5 come last, below 9, and become 10 and 11.
    TfrmEditareForma a(kTr), b(kTr);
    a.SetXMLForma(ed.XMLForma());
    EXPECT_EQ(construita(a.XMLForma()),
              u"1[east 300](2[west 50%](6[west 50%](8:0,9:0),7:0),3[south 40%](10:4,11:11))");
    b.SetXMLForma(a.XMLForma());
    EXPECT_EQ(b.XMLForma(), a.XMLForma());
    EXPECT_TRUE(b.SetariForma().isEmpty());
}

// A side node shows its region and one size, the width for east and the height for south; a centre
// node shows neither. The type is shown for leaves only.
TEST(LayoutEditor, FieldsOfTheSelectedNode) {
    struct Case {
        int id;
        bool width, height, region, type;
        const char* value; // the visible size field and its unit
        const char* unit;
    } cases[] = {
        {1, false, false, false, false, "", "%"},  // the root
        {2, true, false, true, true, "300", "px"}, // "east", pixels
        {3, false, false, false, false, "", "%"},  // a centre that is a split
        {4, false, true, true, true, "40", "%"},   // "south", percent
        {5, false, false, false, true, "", "%"},   // a centre leaf
    };
    TfrmEditareForma ed(kTr);
    ed.SetXMLForma(cuSetari());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ed.UniTreeView1Change(c.id);
        const TCampuriForma& f = ed.Campuri();
        EXPECT_EQ(f.WidthVizibil, c.width);
        EXPECT_EQ(f.HeightVizibil, c.height);
        EXPECT_EQ(f.RegionVizibil, c.region);
        EXPECT_EQ(f.TipVizibil, c.type);
        // The value and unit columns count only where a size field is visible; in the other rows
        // they are not compared.
        if (c.width || c.height) {
            EXPECT_EQ(c.width ? f.Width : f.Height, QString::fromUtf8(c.value));
            EXPECT_EQ(c.width ? f.WidthType : f.HeightType, QString::fromUtf8(c.unit));
        }
    }
}

TEST(LayoutEditor, RegionAndSizeChangesAreWritten) {
    struct Case {
        const char* region;
        const char* size;
        const char* unit;
        const char* tree;
        int picture;
    } cases[] = {
        {"east", "300", "px", "1[east 300](2:0,3:0)", 0},
        {"west", "40", "%", "1[west 40%](2:0,3:0)", 0},
        // Top or bottom with no height yet: half of the parent.
        {"north", "", "%", "1[north 50%](2:0,3:0)", 1},
        {"south", "120", "px", "1[south 120](2:0,3:0)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        TfrmEditareForma ed(kTr);
        // A new editor is an empty tree, so this gives 1[west 50%](2:0,3:0), and node 2 is the
        // side half to be changed.
        ed.btnImparteClick();
        ed.UniTreeView1Change(2);
        TCampuriForma& f = ed.Campuri();
        f.Region = QString::fromUtf8(c.region);
        // Must run before the size is filled in: it decides whether width or height is visible,
        // and the lines below choose the field by that. f refers to the editor's own fields, so it
        // sees the change.
        ed.cbxRegionChange();
        // An empty size leaves the field as the region change left it, which is how "north" comes
        // to 50%.
        if (*c.size)
            (f.WidthVizibil ? f.Width : f.Height) = QString::fromUtf8(c.size);
        (f.WidthVizibil ? f.WidthType : f.HeightType) = QString::fromUtf8(c.unit);
        ed.SalveazaNodSelectat();
        EXPECT_EQ(construita(ed.XMLForma()), QString::fromUtf8(c.tree));
        // Both halves carry the picture of their split: 0 for left and right, 1 for top and
        // bottom.
        EXPECT_EQ(ed.Radacina()->Side->Imagine, c.picture);
        EXPECT_EQ(ed.Radacina()->Center->Imagine, c.picture);
    }
}

TEST(LayoutEditor, ACentrePanelHasNoRegionToChange) {
    TfrmEditareForma ed(kTr);
    ed.btnImparteClick();
    ed.UniTreeView1Change(3);
    // The region is forced into the field although a centre node does not show it; the handler
    // must then leave the tree, the picture and the size fields alone.
    ed.Campuri().Region = QStringLiteral("north");
    ed.cbxRegionChange();
    EXPECT_EQ(construita(ed.XMLForma()), u"1[west 50%](2:0,3:0)");
    EXPECT_EQ(ed.Radacina()->Center->Imagine, 0);
    EXPECT_FALSE(ed.Campuri().WidthVizibil || ed.Campuri().HeightVizibil);
}

TEST(LayoutEditor, RegionNamesInTheUsersLanguageBothWays) {
    for (const QString& r : kRegiuniForma)
        EXPECT_EQ(TextInRegiune(RegiuneInText(r, kTr), kTr), r);
    EXPECT_EQ(RegiuneInText(QStringLiteral("east"), kTr), u"Dreapta");
    // A name that is no known region comes back unchanged instead of raising.
    EXPECT_EQ(RegiuneInText(QStringLiteral("middle"), kTr), u"middle");
    // The list has one name more than kNrTipuriPanel, so that constant is not its length.
    EXPECT_EQ(NumeTipuriPanel().size(), kNrTipuriPanel + 1);
}

TEST(LayoutEditor, PreviewNamesLeavesAndMarksTheSelectedArea) {
    TfrmEditareForma ed(kTr);
    ed.SetXMLForma(cuSetari());
    // Node 3 is split and has no area of its own in the preview, so the mark is looked for on its
    // leaf 4, while leaf 2 outside it stays unmarked.
    ed.UniTreeView1Change(3);
    WebActions a;
    ed.Arata(a);
    QJsonObject preview, tree;
    for (const QJsonValue& v : a.list()) {
        if (v[QStringLiteral("type")].toString() == u"editorPreview")
            preview = v[QStringLiteral("root")].toObject();
        if (v[QStringLiteral("type")].toString() == u"editorTree")
            tree = v.toObject();
    }
    // The tree as the page's grid takes it: every split with its two children, in order.
    const std::function<QString(const QJsonValue&)> noduri = [&](const QJsonValue& n) {
        QString t = n[QStringLiteral("name")].toString() + QString::number(n[QStringLiteral("id")].toInt());
        // A leaf gives an empty array here, which ends the recursion.
        const QJsonArray c = n[QStringLiteral("_children")].toArray();
        if (!c.isEmpty())
            t += u'(' + noduri(c.at(0)) + u',' + noduri(c.at(1)) + u')';
        return t;
    };
    ASSERT_EQ(tree[QStringLiteral("rows")].toArray().size(), 1);
    EXPECT_EQ(noduri(tree[QStringLiteral("rows")][0]),
              u"Base1(SidePanel2,CenterPanel3(SidePanel4,CenterPanel5))");
    EXPECT_EQ(tree[QStringLiteral("selected")].toInt(), 3);
    ASSERT_FALSE(preview.isEmpty());
    const QJsonObject side = preview[QStringLiteral("side")].toObject();
    const QJsonObject center = preview[QStringLiteral("center")].toObject();
    // Captions come from the panel type: 9 is "Text" and 11, further down, is "Urmărire".
    EXPECT_EQ(side[QStringLiteral("caption")].toString(), u"Text");
    EXPECT_FALSE(side[QStringLiteral("highlight")].toBool());
    EXPECT_TRUE(center[QStringLiteral("side")][QStringLiteral("highlight")].toBool());
    EXPECT_EQ(center[QStringLiteral("center")][QStringLiteral("caption")].toString(), u"Urmărire");

    // A size the layout cannot use shows as an error in place of the preview.
    ed.UniTreeView1Change(2);
    ed.Campuri().Width = QStringLiteral("abc");
    // Saving accepts "abc" without raising; the error appears only when Arata builds the preview,
    // as a message of the same type with its error field filled.
    ed.SalveazaNodSelectat();
    WebActions b;
    ed.Arata(b);
    bool eroare = false;
    for (const QJsonValue& v : b.list())
        eroare |= v[QStringLiteral("type")].toString() == u"editorPreview" &&
                  !v[QStringLiteral("error")].toString().isEmpty();
    EXPECT_TRUE(eroare);
}

} // namespace
} // namespace zr
