/*
 * Exercises the DXF drawing class: reading and writing its text form, transforming, measuring,
 * combining and drawing it. Small helpers build DXF input with the right line ends and turn
 * entities into one-line texts, so that most expectations are plain string lists. Much of it runs
 * from tables, in which a case builds or loads a new drawing, applies one operation and compares
 * the result. Limits are given as left, top, right, bottom with Y pointing up, so top is normally
 * the larger Y. The drawing tests use the surface class both as a device and as a recorder.
 */
#include "graphics/QKGraphics.h"
#include "graphics/ZRDXF.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/testing/FileSizeLimit.h"

#include "support/LoggingCanvas.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include <cmath>

using namespace zr;

namespace {

// Values are cut to ten digits. Adding 0.0 turns a negative zero into a plain one, which would
// otherwise print as "-0" after a mirror.
QString fmt(double v) {
    // Small noise from the trigonometry must not show in the descriptions.
    if (std::abs(v - std::round(v)) < 1e-9)
        v = std::round(v) + 0.0;
    return QString::number(v, 'g', 10);
}

// The arg call with several values replaces them all at once, so a percent sign in an entity's
// text cannot be taken for a placeholder. An unknown kind gives "?" and so fails the comparison
// visibly.
QString describe(const TZRDXFEntity& e) {
    if (auto* l = dynamic_cast<const TZRDXFLine*>(&e))
        return QStringLiteral("LINE %1 %2 %3 %4").arg(fmt(l->X1()), fmt(l->Y1()), fmt(l->X2()), fmt(l->Y2()));
    if (auto* c = dynamic_cast<const TZRDXFCircle*>(&e))
        return QStringLiteral("CIRCLE %1 %2 %3").arg(fmt(c->FCX), fmt(c->FCY), fmt(c->FR));
    if (auto* a = dynamic_cast<const TZRDXFArc*>(&e))
        return QStringLiteral("ARC %1 %2 %3 %4 %5")
            .arg(fmt(a->FXCenter), fmt(a->FYCenter), fmt(a->FRadius), fmt(a->FSAngle), fmt(a->FEAngle));
    if (auto* t = dynamic_cast<const TZRDXFText*>(&e))
        return QStringLiteral("TEXT %1 %2 %3 %4").arg(fmt(t->FX), fmt(t->FY), fmt(t->FHeight), t->FText);
    return QStringLiteral("?");
}

QStringList describe(const TZRDXF& d) {
    QStringList out;
    for (int i = 0; i < d.Count(); ++i)
        out << describe(d.GetEntity(i));
    return out;
}

// Expects bare LF in the input; text that already has CRLF would end up with a doubled CR.
QByteArray crlf(const char* ALines) {
    QByteArray b(ALines);
    b.replace("\n", "\r\n");
    return b;
}

// Wraps the body in one complete ENTITIES section with an end mark. The body must end with a line
// break, or its last value would run into the following group code.
QByteArray entities(const char* ABody) {
    return crlf("  0\nSECTION\n  2\nENTITIES\n") + crlf(ABody) + crlf("  0\nENDSEC\n  0\nEOF\n");
}

// A null flag leaves out group 70 altogether, which is not the same input as a flag of 0. At most
// four vertices can be asked for, the size of the two tables. Each vertex also carries a bulge of
// 0.5 in group 42, yet the cases expect straight lines.
QByteArray polyline(const char* AFlag, int AVertices) {
    QByteArray body = "  0\nLWPOLYLINE\n  8\n0\n";
    if (AFlag)
        body += QByteArray(" 70\n") + AFlag + "\n";
    const int xs[] = {0, 10, 10, 0};
    const int ys[] = {0, 0, 5, 5};
    for (int i = 0; i < AVertices; ++i)
        body += " 10\n" + QByteArray::number(xs[i]) + "\n 20\n" + QByteArray::number(ys[i]) + "\n 42\n0.5\n";
    return entities(body.constData());
}

struct ReadCase {
    const char* name;
    QByteArray text;
    QStringList expected;
};

class DXFRead : public ::testing::TestWithParam<ReadCase> {};

// Runs once per table row. Loading must not throw even for text that is no DXF at all; such input
// gives an empty drawing.
TEST_P(DXFRead, ReadsTheEntitiesItKnows) {
    TZRDXF d;
    d.LoadFromText(GetParam().text);
    EXPECT_EQ(describe(d), GetParam().expected) << GetParam().name;
}

// The four-line list is built from the three-line one, so the two must stay in this order: globals
// in one source file are initialised from top to bottom.
const QStringList square3 = {"LINE 0 0 10 0", "LINE 10 0 10 5", "LINE 10 5 0 5"};
const QStringList square4 = square3 + QStringList{"LINE 0 5 0 0"};

// An arc with -1 in group 230 is mirrored in X: its centre changes sign and its angles become 180
// minus the old ones, swapped. So 30 to 90 becomes 90 to 150, and 200 to 300 becomes -120 to -20,
// raised by a full turn to 240 and 340. Groups that are absent, cut off or not numeric count as 0,
// and an entity begun before the text ends is still kept. A closed polyline of two vertices yields
// one line, without a second one back over it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DXFRead,
    ::testing::Values(
        ReadCase{"line, circle and an insert that is skipped",
                 entities("  0\nLINE\n  8\nL1\n 62\n3\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n"
                          "  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n2\n  0\nINSERT\n  2\nBLK\n 10\n1\n 20\n1\n"),
                 {"LINE 0 0 10 0", "CIRCLE 5 5 2"}},
        ReadCase{"closed polyline", polyline("1", 4), square4},
        ReadCase{"open polyline", polyline("0", 4), square3},
        ReadCase{"no flag", polyline(nullptr, 4), square3},
        // 128 (line type generation) beside the closed bit: the polyline is still closed.
        ReadCase{"closed with other flag bits", polyline("129", 4), square4},
        ReadCase{"closed with two vertices", polyline("1", 2), {"LINE 0 0 10 0"}},
        ReadCase{"arc seen from below",
                 entities("  0\nARC\n 10\n10\n 20\n0\n 40\n5\n 50\n30\n 51\n90\n230\n-1\n"),
                 {"ARC -10 0 5 90 150"}},
        ReadCase{"arc angles past 180 seen from below",
                 entities("  0\nARC\n 10\n1\n 20\n2\n 40\n3\n 50\n200\n 51\n300\n230\n-1.0\n"),
                 {"ARC -1 2 3 240 340"}},
        ReadCase{"arc from above",
                 entities("  0\nARC\n 10\n1\n 20\n2\n 40\n3\n 50\n30\n 51\n60\n230\n1\n"),
                 {"ARC 1 2 3 30 60"}},
        ReadCase{"not a DXF text", QByteArray("hello\r\nworld\r\n"), {}},
        ReadCase{"other sections are passed over",
                 crlf("  0\nSECTION\n  2\nHEADER\n  0\nLINE\n 10\n7\n  0\nENDSEC\n") +
                     entities("  0\nCIRCLE\n 10\n1\n 20\n1\n 40\n1\n"),
                 {"CIRCLE 1 1 1"}},
        ReadCase{"LF line ends and blanks around the values",
                 QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n  1.5 \n20\n2\n11\n3\n21\n4\n0\nENDSEC\n"),
                 {"LINE 1.5 2 3 4"}},
        ReadCase{"CR line ends",
                 QByteArray("0\rSECTION\r2\rENTITIES\r0\rCIRCLE\r40\r2.5\r0\rEOF\r"),
                 {"CIRCLE 0 0 2.5"}},
        ReadCase{"a value that is no number reads 0",
                 entities("  0\nLINE\n 10\nabc\n 20\n1,5\n 11\n1e1\n 21\n-2\n"),
                 {"LINE 0 0 10 -2"}},
        ReadCase{"UTF-8 byte-order mark",
                 QByteArray("\xEF\xBB\xBF") + entities("  0\nCIRCLE\n 40\n1\n"),
                 {"CIRCLE 0 0 1"}},
        ReadCase{"old-style polyline yields at most its header vertex",
                 entities("  0\nPOLYLINE\n 66\n1\n 10\n0\n 20\n0\n 70\n1\n  0\nVERTEX\n 10\n5\n 20\n5\n"
                          "  0\nVERTEX\n 10\n9\n 20\n0\n  0\nVERTEX\n 10\n9\n 20\n9\n  0\nSEQEND\n"),
                 {}},
        ReadCase{"truncated in the middle of an entity",
                 crlf("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n4\n 20"),
                 {"LINE 4 0 0 0"}},
        ReadCase{
            "texts are written but not read", entities("  0\nTEXT\n 10\n1\n 20\n1\n 40\n2\n  1\nabc\n"), {}},
        ReadCase{"two entities sections",
                 entities("  0\nCIRCLE\n 40\n1\n") + entities("  0\nCIRCLE\n 40\n2\n"),
                 {"CIRCLE 0 0 1", "CIRCLE 0 0 2"}}),
    [](const auto&) {
        // Test names may hold only letters, digits and underscores, so the descriptive names
        // cannot serve here; a counter makes the names unique.
        static int n = 0;
        return "case" + std::to_string(n++);
    });

TEST(DXF, ExampleLimits) {
    TZRDXF d;
    d.LoadFromText(
        entities("  0\nLINE\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n2\n"));
    // The line gives left 0, right 10 and bottom 0; the circle reaches from 3 to 7 in both
    // directions and so sets only the top.
    EXPECT_EQ(d.GetLimits(), (TRectDXF{0, 7, 10, 0}));
}

TEST(DXF, LoadingReplacesTheEntities) {
    TZRDXF d;
    d.DrawCIRCLE(1, 1, 1);
    // The circle drawn before must be gone, unlike with AddFromStream, which keeps what is there.
    d.LoadFromText(entities("  0\nCIRCLE\n 40\n3\n"));
    EXPECT_EQ(describe(d), QStringList{"CIRCLE 0 0 3"});
}

TEST(DXFWrite, EmptyDrawingIsByteExact) {
    TZRDXF d;
    // Pins the format itself: group codes padded to three characters, CRLF line ends and no header
    // section.
    EXPECT_EQ(d.SaveToText(1),
              QByteArray("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
}

TEST(DXFWrite, EntityBlocks) {
    struct Case {
        const char* name;
        std::function<void(TZRDXF&)> build;
        double scale;
        const char* block;
    };
    // The scale applies to coordinates, radii and text heights but not to angles: scale 10 turns a
    // radius of 1 into 10 and leaves 30 and 90 alone. The code in front of a text's content is
    // padded to two characters and not three, so the bytes must not be tidied up. Glass given by
    // four corners becomes four lines that close the outline, with colour 4 although the layer
    // stays 0.
    const Case cases[] = {
        {"line", [](TZRDXF& d) { d.DrawLINE(0.1, 2, -3.25, 1e-7); }, 1,
         "  0\nLINE\n  8\n0\n 62\n0\n 10\n0.1\n 20\n2\n 11\n-3.25\n 21\n1E-7\n"},
        {"circle scaled by 2", [](TZRDXF& d) { d.DrawCIRCLE(1.5, 2, 1); }, 2,
         "  0\nCIRCLE\n  8\n0\n 62\n0\n 10\n3\n 20\n4\n 40\n2\n"},
        {"arc angles are not scaled", [](TZRDXF& d) { d.DrawARC(1, 1, 1, 30, 90); }, 10,
         "  0\nARC\n  8\n0\n 62\n0\n 10\n10\n 20\n10\n 40\n10\n 50\n30\n 51\n90\n"},
        {"text uses the two-character code", [](TZRDXF& d) { d.DrawTEXT(1, 2, 3, QStringLiteral("A1")); }, 1,
         "  0\nTEXT\n  8\n0\n 62\n0\n 10\n1\n 20\n2\n 40\n3\n 1\nA1\n"},
        {"glass lines carry colour 4", [](TZRDXF& d) { d.AddGlass4(0, 0, 1, 0, 1, 1, 0, 1); }, 1,
         "  0\nLINE\n  8\n0\n 62\n4\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
         "  0\nLINE\n  8\n0\n 62\n4\n 10\n1\n 20\n0\n 11\n1\n 21\n1\n"
         "  0\nLINE\n  8\n0\n 62\n4\n 10\n1\n 20\n1\n 11\n0\n 21\n1\n"
         "  0\nLINE\n  8\n0\n 62\n4\n 10\n0\n 20\n1\n 11\n0\n 21\n0\n"},
        {"profile layer and colour",
         [](TZRDXF& d) {
             d.DrawCIRCLE(0, 0, 1);
             // Set after the circle was drawn and still expected on it, so the type is not limited
             // to entities added later.
             d.SetProfileType(TDXFProfile::Bagheta);
         },
         1, "  0\nCIRCLE\n  8\nbagheta\n 62\n30\n 10\n0\n 20\n0\n 40\n1\n"},
    };
    for (const Case& c : cases) {
        TZRDXF d;
        c.build(d);
        const QByteArray expected =
            crlf("  0\nSECTION\n  2\nENTITIES\n") + crlf(c.block) + crlf("  0\nENDSEC\n  0\nEOF\n");
        EXPECT_EQ(d.SaveToText(c.scale), expected) << c.name;
    }
}

TEST(DXFWrite, NumbersKeepFifteenDigits) {
    TZRDXF d;
    // 0.1 + 0.2 is slightly more than 0.3 as a double; fifteen digits hide the difference. The
    // line breaks in the searched texts make sure that the whole value matches and not just its
    // beginning.
    d.DrawLINE(0.1 + 0.2, 1.0 / 3.0, 123456789.125, -0.5);
    const QByteArray text = d.SaveToText(1);
    EXPECT_TRUE(text.contains("\r\n0.3\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("\r\n0.333333333333333\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("\r\n123456789.125\r\n")) << text.constData();
}

TEST(DXFWrite, TextInTheAnsiCodePageAndFileRoundTrip) {
    TZRDXF d;
    // The last letter is outside ASCII, so the bytes differ between UTF-8 and an ANSI code page.
    d.DrawTEXT(0, 0, 1, QStringLiteral("Fereastră"));
    d.DrawARC(5, 6, 7, 10, 350);
    d.DrawLINE(1, 2, 3, 4);
    const QByteArray text = d.SaveToText(1);
    EXPECT_TRUE(text.contains(stringToAnsi(QStringLiteral("Fereastră"))));
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("w.dxf"));
    d.SaveToFile(file, 1);
    TZRDXF back;
    back.LoadFromFile(file);
    // Texts are not read back; the geometry is.
    EXPECT_EQ(describe(back), (QStringList{"ARC 5 6 7 10 350", "LINE 1 2 3 4"}));
    EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.dxf"))), EFOpenError);
}

// In the rows that raise, the unknown command has to be the last one, since the expected message
// is built from it.
struct TransformCase {
    const char* name;
    QStringList commands;
    QStringList expected;
    bool raises;
};

TEST(DXFTransform, CommandsInOrder) {
    const TransformCase cases[] = {
        {"translate then mirror X", {"T10,20", "X"}, {"LINE -10 20 -20 20", "ARC -10 20 5 90 180"}, false},
        {"T alone moves nothing", {"T"}, {"LINE 0 0 10 0", "ARC 0 0 5 0 90"}, false},
        {"text after the comma", {"T1.5,-2.5"}, {"LINE 1.5 -2.5 11.5 -2.5", "ARC 1.5 -2.5 5 0 90"}, false},
        {"mirror Y", {"Y"}, {"LINE 0 0 10 0", "ARC 0 0 5 270 360"}, false},
        {"mirror about the diagonal", {"D"}, {"LINE 0 0 0 10", "ARC 0 0 5 0 90"}, false},
        {"unknown command does nothing", {"Z"}, {"LINE 0 0 10 0", "ARC 0 0 5 0 90"}, true},
        {"commands before the unknown one stay", {"X", "Q"}, {"LINE 0 0 -10 0", "ARC 0 0 5 90 180"}, true},
        {"empty command", {""}, {"LINE 0 0 10 0", "ARC 0 0 5 0 90"}, true},
        {"lower case is unknown", {"x"}, {"LINE 0 0 10 0", "ARC 0 0 5 0 90"}, true},
    };
    for (const TransformCase& c : cases) {
        TZRDXF d;
        d.DrawLINE(0, 0, 10, 0);
        d.DrawARC(0, 0, 5, 0, 90);
        if (c.raises) {
            try {
                d.Transform(c.commands);
                ADD_FAILURE() << c.name;
            } catch (const Exception& e) {
                EXPECT_EQ(
                    e.message(),
                    QStringLiteral("Unknown TZRDXF.Add() transform command \"%1\"").arg(c.commands.last()))
                    << c.name;
            }
        } else {
            d.Transform(c.commands);
        }
        // Checked after a failure too: there is no rollback, so the mirror before an unknown "Q"
        // stays in effect.
        EXPECT_EQ(describe(d), c.expected) << c.name;
    }
}

TEST(DXFTransform, MirrorsOfEveryKind) {
    struct Case {
        const char* name;
        void (TZRDXF::*op)();
        QStringList expected;
    };
    // The arc runs from 10 to 150. Mirroring in X gives 180 - 150 = 30 and 180 - 10 = 170, in Y
    // 210 and 350. About the diagonal it is 90 - 150 = -60 and 90 - 10 = 80, and the negative
    // start is kept as it is. A text moves only its point; its height and content do not change.
    const Case cases[] = {
        {"X", &TZRDXF::MirrorX, {"LINE -1 2 -3 4", "CIRCLE -1 2 3", "ARC -1 2 3 30 170", "TEXT -1 2 40 t"}},
        {"Y", &TZRDXF::MirrorY, {"LINE 1 -2 3 -4", "CIRCLE 1 -2 3", "ARC 1 -2 3 210 350", "TEXT 1 -2 40 t"}},
        {"45", &TZRDXF::Mirror45, {"LINE 2 1 4 3", "CIRCLE 2 1 3", "ARC 2 1 3 -60 80", "TEXT 2 1 40 t"}},
    };
    for (const Case& c : cases) {
        TZRDXF d;
        d.DrawLINE(1, 2, 3, 4);
        d.DrawCIRCLE(1, 2, 3);
        d.DrawARC(1, 2, 3, 10, 30 + 120);
        d.DrawTEXT(1, 2, 40, QStringLiteral("t"));
        (d.*c.op)();
        QStringList expected = c.expected;
        EXPECT_EQ(describe(d), expected) << c.name;
    }
}

TEST(DXFTransform, MirrorAboutTheCentre) {
    struct Case {
        double from;
        double to;
        TRectDXF expected;
        bool alongX;
    };
    // In X the mirrored drawing is shifted by its old right edge: 20 to 100 becomes -100 to -20
    // and then 0 to 80. In Y the shift is the old bottom: 20 to 50 becomes -50 to -20 and then -30
    // to 0. The two directions are therefore not interchangeable.
    const Case cases[] = {
        {0, 100, {0, 10, 100, 0}, true},
        {20, 100, {0, 10, 80, 0}, true},
        // Along Y the drawing moves by its bottom, as the stored section drawings expect.
        {0, 50, {0, 0, 10, -50}, false},
        {20, 50, {0, 0, 10, -30}, false},
    };
    for (const Case& c : cases) {
        TZRDXF d;
        if (c.alongX) {
            d.DrawLINE(c.from, 0, c.to, 10);
            d.MirrorCenterX();
        } else {
            d.DrawLINE(0, c.from, 10, c.to);
            d.MirrorCenterY();
        }
        EXPECT_EQ(d.GetLimits(), c.expected) << c.from << " " << c.to << " " << c.alongX;
    }
    TZRDXF d;
    d.DrawLINE(0, 0, 100, 10);
    d.MirrorCenterX();
    // The limits alone cannot show that anything was mirrored here, as they stay 0 to 100. The end
    // points can: the X values change places while each Y stays with its end.
    EXPECT_EQ(describe(d), QStringList{"LINE 100 0 0 10"});
}

TEST(DXFLimits, KindsAndArcExtremes) {
    struct Case {
        const char* name;
        std::function<void(TZRDXF&)> build;
        TRectDXF expected;
    };
    // An arc's box comes from its two ends plus any axis direction it passes. From 30 to 60 it
    // passes none, so only the ends count; from 270 to 90 it passes 0 degrees, which gives the
    // right edge of 10. A full turn must not be taken for an empty arc although both ends
    // coincide: centre 1,2 and radius 10 give -9 to 11 and -8 to 12.
    const Case cases[] = {
        {"empty", [](TZRDXF&) {}, {0, 0, 0, 0}},
        {"circle", [](TZRDXF& d) { d.DrawCIRCLE(5, 5, 2); }, {3, 7, 7, 3}},
        {"text is a point", [](TZRDXF& d) { d.DrawTEXT(4, 6, 10, "abc"); }, {4, 6, 4, 6}},
        // A round window top: the arc's highest point is inside the box.
        {"upper half arc", [](TZRDXF& d) { d.DrawARC(0, 0, 10, 0, 180); }, {-10, 10, 10, 0}},
        {"quarter arc", [](TZRDXF& d) { d.DrawARC(0, 0, 10, 0, 90); }, {0, 10, 10, 0}},
        {"small arc inside a quadrant",
         [](TZRDXF& d) { d.DrawARC(0, 0, 10, 30, 60); },
         {10 * std::cos(M_PI / 3), 10 * std::sin(M_PI / 3), 10 * std::cos(M_PI / 6),
          10 * std::sin(M_PI / 6)}},
        {"arc through 0 degrees", [](TZRDXF& d) { d.DrawARC(0, 0, 10, 270, 90); }, {0, 10, 10, -10}},
        {"whole turn 0..360", [](TZRDXF& d) { d.DrawARC(1, 2, 10, 0, 360); }, {-9, 12, 11, -8}},
        {"whole turn 90..450", [](TZRDXF& d) { d.DrawARC(0, 0, 10, 90, 450); }, {-10, 10, 10, -10}},
        {"axis lines do not count",
         [](TZRDXF& d) {
             d.SetDrawAxis(true);
             d.DrawLINE(1, 1, 2, 2);
         },
         {1, 2, 2, 1}},
    };
    // A drawing that does not own its list keeps what it draws alive all the same.
    for (const bool owns : {true, false}) {
        for (const Case& c : cases) {
            TZRDXF d(owns);
            c.build(d);
            const TRectDXF r = d.GetLimits();
            // The arc ends come from sine and cosine, so an exact comparison would fail on
            // rounding noise.
            EXPECT_NEAR(r.Left, c.expected.Left, 1e-9) << c.name << owns;
            EXPECT_NEAR(r.Top, c.expected.Top, 1e-9) << c.name << owns;
            EXPECT_NEAR(r.Right, c.expected.Right, 1e-9) << c.name << owns;
            EXPECT_NEAR(r.Bottom, c.expected.Bottom, 1e-9) << c.name << owns;
        }
    }
}

// Entities cut from a drawing that does not own them outlive it in the drawing that took them.
TEST(DXFCombine, CutEntitiesOfANonOwningDrawingOutliveIt) {
    for (const bool targetOwns : {true, false}) {
        TZRDXF target(targetOwns);
        {
            // The source dies at the end of this block, before the target is read. Working out the
            // limits then touches the entities themselves, not just their count.
            TZRDXF source(false);
            source.DrawLINE(0, 0, 5, 5);
            source.DrawCIRCLE(1, 1, 1);
            target.CutPasteEntities(source, {});
            EXPECT_EQ(source.Count(), 0);
        }
        ASSERT_EQ(target.Count(), 2);
        const TRectDXF r = target.GetLimits();
        EXPECT_DOUBLE_EQ(r.Right, 5);
        EXPECT_DOUBLE_EQ(r.Top, 5);
    }
}

TEST(DXFRecording, PolylinesAndBase) {
    TZRDXF d;
    // Two points with the closing flag record nothing, unlike a closed two-vertex polyline that is
    // read from text.
    d.DrawPOLYLINE({QPointF(0, 0), QPointF(1, 1)}, 1);
    EXPECT_EQ(d.Count(), 0);
    d.DrawPOLYLINE({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)}, 0);
    EXPECT_EQ(d.Count(), 2);
    // The closed outline adds three lines to the two already there; the one at index 4 leads back
    // to the first point.
    d.DrawPOLYLINE({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)}, 1);
    EXPECT_EQ(d.Count(), 5);
    EXPECT_EQ(describe(d.GetEntity(4)), QStringLiteral("LINE 1 1 0 0"));
    EXPECT_THROW(d.GetEntity(5), EListError);
    EXPECT_THROW(d.GetEntity(-1), EListError);

    TZRDXFBase base;
    EXPECT_FALSE(base.DrawAxis());
    // The base class can be created and asked for its axis flag, but its drawing operations raise
    // at run time.
    EXPECT_THROW(base.Count(), EAbstractError);
    EXPECT_THROW(base.DrawLINE(0, 0, 1, 1), EAbstractError);
    EXPECT_EQ(TRectDXF::Empty().Width(), 0);
    EXPECT_EQ(TRectDXF::Empty().Height(), 0);
    EXPECT_FALSE(TZRDXF().DrawAxis());
}

TEST(DXFCombine, AddEntitiesTransformsTheWholeDrawing) {
    TZRDXF a;
    a.DrawLINE(0, 0, 1, 0);
    TZRDXF b;
    b.DrawCIRCLE(5, 5, 1);
    // The command also moves the line that was already in the target, while the source keeps its
    // own circle unmoved.
    a.AddEntities(b, {"T1,1"});
    EXPECT_EQ(describe(a), (QStringList{"LINE 1 1 2 1", "CIRCLE 6 6 1"}));
    EXPECT_EQ(describe(b), QStringList{"CIRCLE 5 5 1"});
    // Adding a drawing to itself must stop after the entities it had at the start: 2 become 4.
    a.AddEntities(a, {});
    EXPECT_EQ(a.Count(), 4);
}

TEST(DXFCombine, AddFromStreamTakesEntitiesOver) {
    QByteArray text = entities("  0\nCIRCLE\n 10\n1\n 20\n1\n 40\n1\n");
    QBuffer buf(&text);
    buf.open(QIODevice::ReadOnly);
    TZRDXF d;
    d.DrawLINE(0, 0, 1, 1);
    // Here the mirror touches only what was read from the stream; the line already in the drawing
    // keeps its place, in contrast to AddEntities.
    d.AddFromStream(buf, TArrayOfString{"X"});
    EXPECT_EQ(describe(d), (QStringList{"LINE 0 0 1 1", "CIRCLE -1 1 1"}));
    // The first load has consumed the buffer, so it must be rewound before each further read.
    buf.seek(0);
    d.AddFromStream(buf, [](TZRDXF& t) { t.Translate(0, 10); });
    EXPECT_EQ(describe(d).last(), QStringLiteral("CIRCLE 1 11 1"));
    buf.seek(0);
    EXPECT_THROW(d.AddFromStream(buf, TArrayOfString{"?"}), Exception);
    // The failed command leaves the target as it was: the circle that had been read is not added.
    EXPECT_EQ(d.Count(), 3);
}

TEST(DXFDraw, PixelsOfTheDrawingOnADevice) {
    test::TLoggingCanvas canvas;
    TVCLCanvasEml surface(nullptr, &canvas, 200, 100, 96, false, ldtGdi);
    TZRDXF d;
    d.DrawLINE(0, 0, 10, 0);
    d.DrawLINE(0, 0, 0, 10);
    d.DrawCIRCLE(10, 10, 5);
    d.SetProfileType(TDXFProfile::Geam);
    // Ten millimetres are 10 * 96 / 25.4 = 37.8 pixels, so the line ends at 137.8, rounded to 138,
    // and the upright one at 50 - 37.8 = 12.2, rounded to 12. The circle's radius is 18.9 pixels;
    // its left edge is 137.8 - 18.9 = 118.9, or 119. Rounding comes last, on the finished edges.
    d.Draw(surface, 96, 100, 50, 0, 0, 1);
    // 96 / 25.4 pixels per millimetre; Y turned down.
    EXPECT_EQ(canvas.Log, (QStringList{"MoveTo(100,50)", "LineTo(138,50)", "MoveTo(100,50)", "LineTo(100,12)",
                                       "Ellipse(119,-7,157,31)"}));
    EXPECT_EQ(canvas.Pen().Color, clAqua);

    canvas.Log.clear();
    TZRDXF axis;
    axis.SetDrawAxis(true);
    axis.Draw(surface, 96, 0, 0, 0, 0, 0.001);
    // The drawing has no entities, so these four entries come from the axes alone.
    EXPECT_EQ(canvas.Log.size(), 4);
    EXPECT_EQ(canvas.Pen().Color, clRed);
}

TEST(DXFDraw, RecordingADrawingWritesItAgain) {
    TVCLCanvasEml rec(nullptr, nullptr, 0, 0, 0, true, ldtGdi);
    ASSERT_NE(rec.DXFCanvas(), nullptr);
    TZRDXF d;
    d.DrawARC(0, 0, 10, 30, 60);
    // 25.4 DPI makes one pixel per millimetre, so centre and radius come back unchanged. Y is
    // turned down on the way, which makes 30 to 60 into 360 - 60 = 300 and 360 - 30 = 330.
    d.Draw(rec, 25.4, 0, 0, 0, 0, 1);
    const auto& out = dynamic_cast<const TZRDXF&>(*rec.DXFCanvas());
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(describe(out.GetEntity(0)), QStringLiteral("ARC 0 0 10 300 330"));
}

// A failed write leaves the old drawing on disk, not a truncated one.
TEST(DXFWrite, AFailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.dxf"));
    TZRDXF old;
    old.DrawLINE(0, 0, 1, 1);
    old.SaveToFile(path, 1);
    const QByteArray before = old.SaveToText(1);
    TZRDXF big;
    // A line takes at least 62 bytes in the file, so 2000 of them exceed 120,000 bytes and the
    // write has to fail partway at the limit of 16384.
    for (int i = 0; i < 2000; ++i)
        big.DrawLINE(i, 0, i, 1000);
    {
        // Held in its own block, so that the limit object is gone before the old file is read
        // back.
        zr::testing::FileSizeLimit limit(16384);
        EXPECT_THROW(big.SaveToFile(path, 1), EInOutError);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
