// The station screen's layout text: parsing, checks before anything reaches the page, and the
// frames its leaves get.
#include "foundation/ZRXML.h"
#include "webstation/ZRUniGUI_Utils.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Turns layout texts into panel trees and compares them as short strings. The helper construieste
// follows the order the code needs: build the tree and its settings from the XML, hand out frames
// to the leaves, then let forma write the result. Bad layouts must throw while being built, each
// with the exception that suits its fault. The default layout is checked both as a tree and as
// text.
const TTraducere kTr = [](const QString& t) { return t; };

// "id:type(frame)" for a leaf, "id[region size](side,center)" for a split.
QString forma(const TPanelXML& p) {
    if (!p.Split())
        return QStringLiteral("%1:%2(%3)").arg(p.ID).arg(p.PanelType).arg(p.Frame);
    const TPanelXML& s = *p.Side;
    // Only one size counts: the width for a panel at the left or right, the height for one above
    // or below.
    const QString dim = s.Region == u"west" || s.Region == u"east" ? s.Width : s.Height;
    // The four texts go in with a single arg call, so a % inside them, as in "50%", is not taken
    // for a placeholder. Side and Center are followed only here, after the check that the panel is
    // split.
    return QStringLiteral("%1[%2 %3](%4,%5)").arg(p.ID).arg(s.Region, dim, forma(s), forma(*p.Center));
}

QString construieste(const QString& xml, QMap<QString, QString>* setari = nullptr) {
    QMap<QString, QString> s;
    auto root = ConstruiestePaneluriDinXML(xml, s, kTr);
    // Must run before forma, which prints the frame of every leaf.
    AtribuieFrameLaFrunze(*root);
    // Reached only when nothing was thrown, so a refused layout leaves the caller's map untouched.
    if (setari)
        *setari = s;
    return forma(*root);
}

QString side(const char* attrs, const char* inner = "") {
    return QStringLiteral("<SidePanel %1>%2</SidePanel>").arg(QLatin1String(attrs), QLatin1String(inner));
}

TEST(ScreenLayout, BuildsTreesAndGivesEachTypeOneFrame) {
    struct Case {
        QString xml;
        // In the default tree 4:1(1) is leaf 4 with type 1 and frame 1. Regions are written in
        // small letters, a size left out shows as nothing after the region, and the "west" given
        // to a centre panel has no effect.
        QString tree;
    } cases[] = {
        // The default: documents and station table left, picture 1 and buffer right.
        {QString(), QStringLiteral("1[west 50%](2[north 50%](4:1(1),5:4(4)),3[north 50%](6:2(2),7:6(6)))")},
        {QStringLiteral("  \r\n"),
         QStringLiteral("1[west 50%](2[north 50%](4:1(1),5:4(4)),3[north 50%](6:2(2),7:6(6)))")},
        {QStringLiteral("<Base ID=\"1\"/>"), QStringLiteral("1:0(0)")},
        {QStringLiteral("<Base ID=\"1\">") + side("Region=\"East\" Width=\"30%\" ID=\"2\" PanelType=\"9\"") +
             QStringLiteral("<CenterPanel Region=\"west\" ID=\"3\" PanelType=\"11\"/></Base>"),
         QStringLiteral("1[east 30%](2:9(9),3:11(11))")},
        // A second leaf of a type already given stops the walk: it and every later leaf stay empty.
        {QStringLiteral("<Base ID=\"1\">") +
             side("Region=\"north\" Height=\"200\" ID=\"2\" PanelType=\"4\"") +
             QStringLiteral("<CenterPanel ID=\"3\">") + side("Region=\"south\" ID=\"4\" PanelType=\"4\"") +
             QStringLiteral("<CenterPanel ID=\"5\" PanelType=\"1\"/></CenterPanel></Base>"),
         QStringLiteral("1[north 200](2:4(4),3[south ](4:4(0),5:1(0)))")},
        // Types 0 and beyond 16 leave a panel empty without stopping the walk.
        {QStringLiteral("<Base ID=\"1\">") + side("Region=\"west\" ID=\"2\" PanelType=\"17\"") +
             QStringLiteral("<CenterPanel ID=\"3\">") + side("Region=\"north\" ID=\"4\"") +
             QStringLiteral("<CenterPanel ID=\"5\" PanelType=\"16\"/></CenterPanel></Base>"),
         QStringLiteral("1[west ](2:17(0),3[north ](4:0(0),5:16(16)))")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(construieste(c.xml), c.tree) << c.xml.toStdString();
}

TEST(ScreenLayout, RefusesWhatThePageCannotUse) {
    // The centre panel is valid, so in the cases built from this text only the side panel put in
    // for %1 can cause the refusal.
    const QString base = QStringLiteral("<Base ID=\"1\">%1<CenterPanel ID=\"3\"/></Base>");
    struct Case {
        QString xml;
        // Selects the exception: "layout" for a wrong structure, region or size, "convert" for an
        // ID or type that is no whole number, "xml" for text that does not parse. A lone XML
        // declaration parses but has no panel, so it counts as "layout".
        const char* kind;
    } cases[] = {
        {QStringLiteral("<Base ID=\"1\">") + side("Region=\"west\" ID=\"2\"") + QStringLiteral("</Base>"),
         "layout"},
        {base.arg(side("Region=\"up\" ID=\"2\"")), "layout"},
        {base.arg(side("ID=\"2\"")), "layout"},
        {base.arg(side("Region=\"west\" Width=\"50%;background:url(x)\" ID=\"2\"")), "layout"},
        {base.arg(side("Region=\"west\" Width=\"150%\" ID=\"2\"")), "layout"},
        {base.arg(side("Region=\"north\" Height=\"0\" ID=\"2\"")), "layout"},
        {base.arg(side("Region=\"north\" Height=\"-5\" ID=\"2\"")), "layout"},
        {base.arg(side("Region=\"west\" Width=\"99999\" ID=\"2\"")), "layout"},
        {base.arg(side("Region=\"west\" ID=\"x\"")), "convert"},
        {base.arg(side("Region=\"west\" ID=\"2\" PanelType=\"4a\"")), "convert"},
        {QStringLiteral("<Base ID=\"1\""), "xml"},
        {QStringLiteral("<?xml version=\"1.0\"?>"), "layout"},
    };
    for (const Case& c : cases) {
        const std::string what = c.xml.toStdString();
        // EXPECT_THROW needs its exception type when compiled, so the kind is chosen by branches
        // and not read from the table.
        if (QLatin1String(c.kind) == u"layout") {
            EXPECT_THROW(construieste(c.xml), ELayoutXML) << what;
        } else if (QLatin1String(c.kind) == u"convert") {
            EXPECT_THROW(construieste(c.xml), EConvertError) << what;
        } else {
            EXPECT_THROW(construieste(c.xml), EZRXMLError) << what;
        }
    }
}

TEST(ScreenLayout, ReadsNumberedSettingsUpToTheFirstGap) {
    // Filled beforehand to show that the settings of a new layout replace the old ones and are not
    // added to them.
    QMap<QString, QString> s{{QStringLiteral("old"), QStringLiteral("gone")}};
    construieste(QStringLiteral("<Base ID=\"1\"><Settings1 Name=\"Root\" Value=\"no\"/>"
                                "<SidePanel Region=\"west\" ID=\"2\" PanelType=\"1\">"
                                "<Settings1 Name=\"Zoom\" Value=\"2\"/><Settings3 Name=\"Skip\" Value=\"x\"/>"
                                "</SidePanel><CenterPanel ID=\"3\"><Settings1 Name=\"A\" Value=\"1\"/>"
                                "<Settings2 Name=\"A\" Value=\"2\"/></CenterPanel></Base>"),
                 &s);
    // Keys are the panel ID followed by the name. Settings3 is not read because Settings2 is
    // missing, the root's settings are left out, and of two entries with the same name the later
    // one wins: 3A is 2.
    const QMap<QString, QString> expected{{QStringLiteral("2Zoom"), QStringLiteral("2")},
                                          {QStringLiteral("3A"), QStringLiteral("2")}};
    EXPECT_EQ(s, expected);
}

TEST(ScreenLayout, DefaultTextKeepsItsAttributeOrder) {
    // The text is stored as it is when a configuration takes it over; its attributes stay in the
    // order side panels Region, size, ID, PanelType and centre panels PanelType, Region, ID.
    EXPECT_TRUE(kFormaXMLImplicita.startsWith(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>")));
    // Compared as text, because a changed attribute order would still build the same tree and pass
    // the test of the default layout.
    EXPECT_TRUE(kFormaXMLImplicita.contains(
        QStringLiteral("<SidePanel Region=\"north\" Height=\"50%\" ID=\"4\" PanelType=\"1\"/>")));
    EXPECT_TRUE(kFormaXMLImplicita.contains(
        QStringLiteral("<CenterPanel PanelType=\"6\" Region=\"center\" ID=\"7\"/>")));
}

} // namespace
} // namespace zr
