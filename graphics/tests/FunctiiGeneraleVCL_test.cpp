/*
 * Tests how pictures are recognised by their first bytes, sized, loaded and drawn. The small rules
 * come first (kind, path below the pictures folder, pixel size of a drawing), then loading from
 * bytes or a stream, then from a dataset field that holds a file name or a blob, and last fitting
 * into a rectangle and logging. Input is mostly built in memory: drawings are written by TZRDXF
 * and read back by the loader, rasters and metafiles come from the support helpers. Results are
 * judged by the returned kind, the exception type and a few probed pixels. The image log is shared
 * state, so its fixture clears it after each test.
 */
#include "graphics/FunctiiGeneraleVCL.h"
#include "graphics/ZRDXF.h"
#include "graphics/ZRLog.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include "support/LoggingCanvas.h"
#include "support/TestImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace zr;

namespace {

using test::emfRecord;
using test::encoded;
using test::putU32;
using test::redRectangleMetafile;
using test::solid;

// The sum runs from 0 to 765, so 450 is a grey of 150. Half-covered edge pixels of a black line
// still count as dark, and so does a saturated colour such as pure red, whose sum is 255.
bool dark(QRgb c) {
    return qRed(c) + qGreen(c) + qBlue(c) < 450;
}

// Both corners are included. Points outside the image are skipped, so a probe may overlap the
// border, and a null image gives false.
bool anyDark(const QImage& img, int x0, int y0, int x1, int y1) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (img.valid(x, y) && dark(img.pixel(x, y)))
                return true;
    return false;
}

TEST(PictureKind, ToldByTheFirstBytes) {
    struct Case {
        QByteArray bytes;
        TZRImageType kind;
    };
    // Literals with a zero byte inside carry an explicit length, because QByteArray would
    // otherwise stop at the first zero. The near misses matter as much as the hits: two spaces
    // before the 0 still mean a drawing but one space does not, and a PNG signature cut to four
    // bytes is no PNG.
    const Case cases[] = {
        {QByteArray("0\r\nSECTION"), itDXF},
        {QByteArray("999\r\ncomment"), itDXF},
        {QByteArray("  0\r\nSECTION"), itDXF},
        {QByteArray(" 0\r\nSECTION"), itNone},
        {QByteArray("\x89PNG\r\n\x1a\n"), itPNG},
        {QByteArray("\x01\x00\x00\x00\x58", 5), itEMF},
        {QByteArray("\xFF\xD8\xFF\xE0\x00", 5), itJPEG},
        {QByteArray("BM6\x00\x00", 5), itBMP},
        {QByteArray("PK\x03\x04\x14", 5), itNone},
        {QByteArray("GIF89a"), itNone},
        {QByteArray("\x89PNG"), itNone},
        {QByteArray(), itNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureKindOfBytes(c.bytes), c.kind) << c.bytes.toHex().constData();
}

TEST(PicturePath, NeverLeavesThePicturesFolder) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // A null expected value means the name must be refused. Backslashes count as separators and
    // come back as slashes. Two dots are refused only as a whole path part, so "a..b.png" passes,
    // while "a\..\b.png" fails even though it would resolve to a place inside the folder.
    const Case cases[] = {
        {"P1.png", "Images/P1.png"},     {"Profile\\P1.dxf", "Images/Profile/P1.dxf"},
        {"a..b.png", "Images/a..b.png"}, {"..\\secret.png", nullptr},
        {"a/../../b.png", nullptr},      {"a\\..\\b.png", nullptr},
        {"/etc/passwd", nullptr},        {"\\\\server\\share\\x.png", nullptr},
        {"C:\\x.png", nullptr},          {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto p = PicturePathInCache(QString::fromUtf8(c.name));
        if (c.expected)
            EXPECT_EQ(p.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.expected)) << c.name;
        else
            EXPECT_FALSE(p.has_value()) << c.name;
    }
}

TEST(DXFPicture, SizeOfTheRendering) {
    struct Case {
        double w, h;
        int askW, askH;
        QSize expected;
    };
    // An asked size counts only when both sides are positive. Otherwise the width is 300 and the
    // height follows the drawing: 300 * 100 / 200 = 150, or 300 * 200 / 100 = 600 for the upright
    // one. A side that would round to 0 becomes 1, as in 300 * 0.2 / 1e6.
    const Case cases[] = {
        {200, 100, 0, 0, {300, 150}},
        {200, 100, 400, 0, {300, 150}},
        {200, 100, 0, 300, {300, 150}},
        {200, 100, 400, 300, {400, 300}},
        {100, 200, -5, 10, {300, 600}},
        // Long and thin: the long side is capped instead of allocating gigabytes.
        {0.2, 1e6, 0, 0, {1, MaxPictureSide}},
        {1e6, 0.2, 0, 0, {300, 1}},
        {10, 10, 20000, 20000, {4096, 4096}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DXFPictureSize(c.w, c.h, c.askW, c.askH), c.expected) << c.w << " " << c.h << " " << c.askW;
}

// The text comes from the drawing writer itself, so the tests that load it cover a round trip
// through writing and reading.
QByteArray rectangleDXF(double w, double h) {
    TZRDXF d;
    d.AddGlass(0, 0, w, h);
    return d.SaveToText(1);
}

TEST(DXFPicture, RenderedCentredAndBounded) {
    TQKGraphicsGlobal global;
    QImage bmp;
    EXPECT_EQ(LoadBitmapFromBytes(&global, bmp, rectangleDXF(200, 100), 0, 0), itDXF);
    // The scale is the smaller of 290 / 200 = 1.45 and 140 / 100 = 1.4. At 1.4 the drawing takes
    // 280 x 140 pixels, which puts its edges at x = 10 and 290 and at y = 5 and 145. The probes
    // below are 3 x 3 windows around the middles of those edges.
    EXPECT_EQ(bmp.size(), QSize(300, 150));
    // 5-pixel margin on each side of the tighter direction (here the height); the lines run
    // 280 pixels wide, centred, in black: colours are not read back from a file.
    EXPECT_TRUE(anyDark(bmp, 9, 74, 11, 76));
    EXPECT_TRUE(anyDark(bmp, 289, 74, 291, 76));
    EXPECT_TRUE(anyDark(bmp, 149, 4, 151, 6));
    EXPECT_TRUE(anyDark(bmp, 149, 144, 151, 146));
    // The left edge lies at x = 10, so columns 0 to 7 must be clean over the full height, with two
    // columns left for smoothing.
    EXPECT_FALSE(anyDark(bmp, 0, 0, 7, 149));
    // The middle of the glass stays white: only its outline is drawn.
    EXPECT_EQ(bmp.pixel(150, 75), qRgb(255, 255, 255));
    EXPECT_EQ(bmp.pixel(1, 75), qRgb(255, 255, 255));

    EXPECT_EQ(LoadBitmapFromBytes(&global, bmp, rectangleDXF(200, 100), 400, 300), itDXF);
    EXPECT_EQ(bmp.size(), QSize(400, 300));

    // A single horizontal line has no height, so no scale can be derived from it. The loader still
    // reports a drawing but leaves the bitmap null.
    TZRDXF flat;
    flat.DrawLINE(0, 0, 100, 0);
    const QByteArray flatText = flat.SaveToText(1);
    EXPECT_EQ(LoadBitmapFromBytes(&global, bmp, flatText, 0, 0), itDXF);
    EXPECT_TRUE(bmp.isNull());

    // The same flat drawing read through a blob field gives itNone instead of itDXF. Callers of
    // the two functions therefore see different results for a drawing without a picture.
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Poza"), FieldType::Blob);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Poza")->SetAsBytes(flatText);
    ds.Post();
    EXPECT_EQ(LoadBitmapFromField(&global, bmp, ds.FieldByName(u"Poza"), nullptr, QString(), 0, 0), itNone);
}

// A window of 1200 x 1600 mm: a frame with a round top, a mullion and two sashes with glass.
QByteArray twoSashWindowDXF() {
    TZRDXF frame;
    frame.DrawLINE(0, 1000, 0, 0);
    frame.DrawLINE(0, 0, 1200, 0);
    frame.DrawLINE(1200, 0, 1200, 1000);
    // The arc has its centre at (600, 1000) and radius 600, so the head peaks at y = 1600. The
    // inner arc below uses 530, which makes it meet the transom line at x = 70 and x = 1130 and
    // peak at y = 1530.
    frame.DrawARC(600, 1000, 600, 0, 180);
    frame.DrawLINE(70, 1000, 1130, 1000);
    frame.DrawARC(600, 1000, 530, 0, 180);
    frame.SetProfileType(TDXFProfile::Toc);
    TZRDXF window;
    window.AddEntities(frame, {});
    TZRDXF sash;
    // One sash of 530 x 930 serves both sides. Moved by 70,70 it covers x 70 to 600, and moved by
    // 600,70 it covers x 600 to 1130, so the two meet at the mullion.
    sash.DrawPOLYLINE({QPointF(0, 0), QPointF(530, 0), QPointF(530, 930), QPointF(0, 930)}, 1);
    sash.SetProfileType(TDXFProfile::Cercevea);
    // A transform given with added entities moves the whole receiving drawing: each sash is
    // placed in a drawing of its own first.
    TZRDXF left;
    left.AddEntities(sash, {"T70,70"});
    TZRDXF right;
    right.AddEntities(sash, {"T600,70"});
    window.AddEntities(left, {});
    window.AddEntities(right, {});
    // The glass is given by two opposite corners, each 70 inside the sash: the left sash ends at
    // (600, 1000), so its glass ends at (530, 930).
    window.AddGlass(140, 140, 530, 930);
    window.AddGlass(670, 140, 1060, 930);
    window.DrawLINE(600, 0, 600, 1000);
    return window.SaveToText(1);
}

TEST(DXFPicture, TwoSashWindowWithRoundTopBecomesAPng) {
    TQKGraphicsGlobal global;
    QImage bmp;
    ASSERT_EQ(LoadBitmapFromBytes(&global, bmp, twoSashWindowDXF(), 0, 0), itDXF);
    // The height follows from the drawing: 300 * 1600 / 1200 = 400. These are ASSERTs because the
    // pixel positions below hold only for this size.
    ASSERT_EQ(bmp.size(), QSize(300, 400));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.png"));
    ASSERT_TRUE(bmp.save(file, "PNG"));
    // The checks run on the picture read back from disk, so they cover the saved PNG and not just
    // the bitmap in memory.
    QImage png(file);
    ASSERT_EQ(png.size(), QSize(300, 400));

    // Pixel of a drawing point: 290 pixels across 1200 mm, centred.
    const double z = 290.0 / 1200.0;
    // The centre of the drawing, (600, 800), lands on the centre of the bitmap, (150, 200), and y
    // is flipped because pixel rows grow downwards. The left jamb at x = 0 gives 150 - 145 = 5,
    // and the top at y = 1600 gives 200 - 193.3, cut to 6.
    auto px = [&](double x) { return static_cast<int>(150 + z * (x - 600)); };
    auto py = [&](double y) { return static_cast<int>(200 - z * (y - 800)); };
    struct Spot {
        const char* what;
        double x, y;
    };
    const Spot drawn[] = {
        {"top of the round head", 600, 1600},
        {"left jamb", 0, 500},
        {"right jamb", 1200, 500},
        {"sill", 300, 0},
        {"mullion", 600, 500},
        {"left sash stile", 70, 500},
        {"right sash stile", 1130, 500},
        {"transom", 300, 1000},
        {"inner arc", 600, 1530},
    };
    // The window of two pixels each way absorbs the cut to whole pixels and the smoothing of the
    // lines.
    for (const Spot& s : drawn)
        EXPECT_TRUE(anyDark(png, px(s.x) - 2, py(s.y) - 2, px(s.x) + 2, py(s.y) + 2)) << s.what;
    // These points lie well away from any line: 335 is the middle of 140 to 530, 865 the middle of
    // 670 to 1060, and y = 1300 is between the transom at 1000 and the inner arc at 1530.
    const Spot empty[] = {{"left glass", 335, 500}, {"right glass", 865, 500}, {"head", 600, 1300}};
    for (const Spot& s : empty)
        EXPECT_EQ(png.pixel(px(s.x), py(s.y)), qRgb(255, 255, 255)) << s.what;
    // Nothing outside the drawing: the top rows and the left margin stay white.
    for (int x = 0; x < 300; ++x)
        EXPECT_EQ(png.pixel(x, 0), qRgb(255, 255, 255)) << x;
    for (int y = 0; y < 400; ++y)
        EXPECT_EQ(png.pixel(1, y), qRgb(255, 255, 255)) << y;
}

TEST(Pictures, RasterKinds) {
    TQKGraphicsGlobal global;
    struct Case {
        const char* format;
        TZRImageType kind;
    };
    for (const Case& c : {Case{"PNG", itPNG}, Case{"JPEG", itJPEG}, Case{"BMP", itBMP}}) {
        QImage bmp;
        QByteArray bytes = encoded(solid(20, 10, Qt::red), c.format);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        // The stream is left in the middle of the picture on purpose. The loader must go back to
        // the start, or it would judge the kind by the wrong bytes.
        buf.seek(7);
        EXPECT_EQ(LoadBitmapFromStream(&global, bmp, buf, 0, 0), c.kind) << c.format;
        EXPECT_EQ(bmp.size(), QSize(20, 10)) << c.format;
        // JPEG is lossy, so red is tested by a threshold and not by equality.
        EXPECT_GT(qRed(bmp.pixel(10, 5)), 200) << c.format;
    }
    QImage bmp;
    // Once the signature says PNG or JPEG, a body that cannot be decoded raises EReadError. A
    // broken BMP, an unsupported kind or a signature cut short gives itNone without an exception,
    // as the lines below expect.
    EXPECT_THROW(LoadBitmapFromBytes(&global, bmp, QByteArray("\x89PNG\r\n\x1a\nbroken picture"), 0, 0),
                 EReadError);
    EXPECT_THROW(LoadBitmapFromBytes(&global, bmp, QByteArray("\xFF\xD8\xFF\xE0 broken"), 0, 0), EReadError);
    EXPECT_EQ(LoadBitmapFromBytes(&global, bmp, QByteArray("BMbroken bitmap"), 0, 0), itNone);
    EXPECT_EQ(LoadBitmapFromBytes(&global, bmp, QByteArray("GIF89a..."), 0, 0), itNone);
    EXPECT_EQ(LoadBitmapFromBytes(&global, bmp, QByteArray("\x89PNG"), 0, 0), itNone);
}

TEST(Pictures, HugeDeclaredSizeIsRefused) {
    // A PNG header that declares 100000 x 100000 pixels.
    QByteArray ihdr("IHDR");
    char raw[4];
    qToBigEndian<quint32>(100000, raw);
    ihdr.append(raw, 4);
    ihdr.append(raw, 4);
    // These five bytes finish the header: 8 bits a channel, true colour, and zeros for
    // compression, filter and interlace.
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n");
    // The length field of a PNG chunk counts the data only: 4 + 4 + 5 = 13.
    qToBigEndian<quint32>(13, raw);
    png.append(raw, 4);
    png += ihdr;
    // The checksum covers the chunk type and the data, 4 + 13 = 17 bytes, but not the length. It
    // is computed properly so that the header is well formed and only its sizes are absurd.
    qToBigEndian<quint32>(
        static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), 17)), raw);
    png.append(raw, 4);
    QImage bmp;
    EXPECT_THROW(LoadBitmapFromBytes(nullptr, bmp, png, 0, 0), EReadError);
}

TEST(Pictures, Metafiles) {
    QImage bmp;
    ASSERT_EQ(LoadBitmapFromBytes(nullptr, bmp, redRectangleMetafile(), 0, 0), itEMF);
    EXPECT_EQ(bmp.size(), QSize(100, 50));
    EXPECT_GT(qRed(bmp.pixel(50, 25)), 200);
    EXPECT_LT(qGreen(bmp.pixel(50, 25)), 60);
    // The rectangle does not reach the corner, so this pixel shows the white background under the
    // metafile.
    EXPECT_EQ(bmp.pixel(3, 3), qRgb(255, 255, 255));

    EXPECT_THROW(LoadBitmapFromBytes(nullptr, bmp, redRectangleMetafile(false), 0, 0), EReadError);
    QByteArray cut = redRectangleMetafile();
    cut.chop(8);
    EXPECT_THROW(LoadBitmapFromBytes(nullptr, bmp, cut, 0, 0), EReadError);
    QByteArray badRecord = redRectangleMetafile();
    // The brush record claims to run past the end of the file.
    qToLittleEndian<quint32>(0x7FFFFFF0u, badRecord.data() + 88 + 4);
    EXPECT_THROW(LoadBitmapFromBytes(nullptr, bmp, badRecord, 0, 0), EReadError);
    // The type of the header record matches, but nine bytes are far fewer than the 88 the header
    // needs.
    EXPECT_THROW(LoadBitmapFromBytes(nullptr, bmp, QByteArray("\x01\x00\x00\x00short", 9), 0, 0), EReadError);

    // A description that runs past the file is not drawn and must not be read either.
    QByteArray wildDescription = redRectangleMetafile();
    // Offset 60 holds the length of the description in characters and offset 64 its position.
    // 0x4000 characters of two bytes from position 80 would need 32768 bytes more than the file is
    // expected to have there.
    qToLittleEndian<quint32>(0x4000u, wildDescription.data() + 60);
    qToLittleEndian<quint32>(80u, wildDescription.data() + 64);
    ASSERT_EQ(LoadBitmapFromBytes(nullptr, bmp, wildDescription, 0, 0), itEMF);
    EXPECT_GT(qRed(bmp.pixel(50, 25)), 200);
}

// Gives each test a pictures folder on disk and a dataset with one record. Append is not followed
// by Post, so the record stays open for editing and loadName and loadBlob can overwrite its fields
// again and again. Both return the kind and leave the picture in bmp.
class FieldPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Images/Profile"));
        write(QStringLiteral("Images/Profile/P1.dxf"), rectangleDXF(200, 100));
        write(QStringLiteral("Images/w.png"), encoded(solid(30, 20, Qt::blue), "PNG"));
        // This valid picture lies next to Images, not in it. A name that escaped the folder would
        // load it as itPNG, so the tests for refused names would notice.
        write(QStringLiteral("secret.png"), encoded(solid(30, 20, Qt::blue), "PNG"));
        ds.FieldDefs().Add(QStringLiteral("Nume"), FieldType::WideString, 100);
        ds.FieldDefs().Add(QStringLiteral("Poza"), FieldType::Blob);
        ds.FieldDefs().Add(QStringLiteral("Nr"), FieldType::Integer);
        ds.CreateDataSet();
        ds.Append();
    }
    // A failed ASSERT leaves only this helper, not SetUp, but it still marks the test as failed.
    void write(const QString& ARelative, const QByteArray& ABytes) {
        QFile f(QDir(dir.path()).filePath(ARelative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ABytes);
    }
    TZRImageType loadName(const QString& AName, const QString& APath = QString()) {
        ds.FieldByName(u"Nume")->SetAsString(AName);
        return LoadBitmapFromField(&global, bmp, ds.FieldByName(u"Nume"), &cache, APath, 0, 0);
    }
    TZRImageType loadBlob(const QByteArray& ABytes) {
        ds.FieldByName(u"Poza")->SetAsBytes(ABytes);
        return LoadBitmapFromField(&global, bmp, ds.FieldByName(u"Poza"), &cache, QString(), 0, 0);
    }
    // Recognises the picture shown in place of a missing one: 100 x 100, dark in the centre and at
    // (10, 90) on a diagonal, light at (50, 10), which lies off both diagonals.
    bool isCross() const {
        return bmp.size() == QSize(100, 100) && dark(bmp.pixel(50, 50)) && dark(bmp.pixel(10, 90)) &&
               !dark(bmp.pixel(50, 10));
    }

    QTemporaryDir dir;
    // Built from the path of dir, so it must stay declared after it: members are initialised in
    // the order of declaration.
    TDirectoryPictureFolder cache{dir.path()};
    TQKGraphicsGlobal global;
    ClientDataSet ds;
    QImage bmp;
};

TEST_F(FieldPictures, ByNameFromTheCache) {
    EXPECT_EQ(loadName(QStringLiteral("w.png")), itPNG);
    EXPECT_EQ(bmp.size(), QSize(30, 20));
    EXPECT_EQ(loadName(QStringLiteral("Profile\\P1.dxf")), itDXF);
    EXPECT_EQ(bmp.size(), QSize(300, 150));
    // An empty name falls back to the path, whose leading backslashes are dropped.
    EXPECT_EQ(loadName(QString(), QStringLiteral("\\\\Profile\\P1.dxf")), itDXF);
    // Without a field the path alone decides, and here too its leading backslash is dropped. In
    // PicturePathInCache a name that starts with backslashes is refused instead.
    EXPECT_EQ(LoadBitmapFromField(&global, bmp, nullptr, &cache, QStringLiteral("\\w.png"), 0, 0), itPNG);
}

TEST_F(FieldPictures, MissingOrEscapingNamesGiveTheCross) {
    for (const char* name : {"none.png", "..\\secret.png", "../secret.png", "/etc/hostname", "C:\\w.png"}) {
        EXPECT_EQ(loadName(QString::fromUtf8(name)), itNone) << name;
        EXPECT_TRUE(isCross()) << name;
    }
}

TEST_F(FieldPictures, FieldsThatHoldNoPicture) {
    // The path names a picture that exists, yet an integer field ends the search: the result is
    // itNone with a null bitmap, not the cross.
    EXPECT_EQ(LoadBitmapFromField(&global, bmp, ds.FieldByName(u"Nr"), &cache, QStringLiteral("w.png"), 0, 0),
              itNone);
    EXPECT_TRUE(bmp.isNull());
    EXPECT_EQ(
        LoadBitmapFromField(&global, bmp, ds.FieldByName(u"Nume"), nullptr, QStringLiteral("w.png"), 0, 0),
        itNone);
    EXPECT_EQ(LoadBitmapFromField(&global, bmp, nullptr, &cache, QString(), 0, 0), itNone);
    EXPECT_TRUE(bmp.isNull());
}

TEST_F(FieldPictures, Blobs) {
    EXPECT_EQ(loadBlob(encoded(solid(8, 6, Qt::green), "PNG")), itPNG);
    EXPECT_EQ(bmp.size(), QSize(8, 6));
    EXPECT_EQ(loadBlob(encoded(solid(8, 6, Qt::green), "BMP")), itBMP);
    EXPECT_EQ(loadBlob(QByteArray("abc")), itNone);
    // Four bytes are too few for the stream loader but still tested for a zip.
    EXPECT_THROW(loadBlob(QByteArray("PK\x03\x04")), EZipError);
    EXPECT_EQ(loadBlob(QByteArray("something else entirely")), itNone);
    // The bitmap held an 8 x 6 picture from the loads above, so a null image here shows that a
    // load without result clears the old one.
    EXPECT_TRUE(bmp.isNull());

    const QByteArray zipped =
        writeSingleEntryZip(QStringLiteral("p.bmp"), encoded(solid(7, 5, Qt::red), "BMP"));
    EXPECT_EQ(loadBlob(zipped), itZIP_BMP);
    EXPECT_EQ(bmp.size(), QSize(7, 5));
    // Only a bitmap is taken from a zip.
    EXPECT_EQ(loadBlob(writeSingleEntryZip(QStringLiteral("p.png"), encoded(solid(7, 5, Qt::red), "PNG"))),
              itNone);
    EXPECT_TRUE(bmp.isNull());
}

TEST(ImageInRect, FittedRectangles) {
    struct Case {
        TRect box;
        int margin, top;
        bool keep;
        QSize picture;
        std::optional<TRect> expected;
    };
    // The margin is taken off each side first: 210 - 2 * 5 = 200. With the proportions kept, 3 x 1
    // in a box of 100 x 40 becomes 100 x 33, so the bottom is 20 + 33 = 53. The top offset adds to
    // the margin, 5 + 10 = 15. No room left, or an empty picture, gives no rectangle.
    const Case cases[] = {
        {{0, 0, 210, 210}, 5, 0, true, {200, 100}, TRect{5, 5, 205, 105}},
        {{0, 0, 210, 210}, 5, 0, true, {100, 200}, TRect{5, 5, 105, 205}},
        {{0, 0, 210, 210}, 5, 10, false, {100, 200}, TRect{5, 15, 205, 205}},
        {{10, 20, 110, 60}, 0, 0, true, {3, 1}, TRect{10, 20, 110, 53}},
        {{0, 0, 10, 10}, 5, 0, true, {100, 200}, std::nullopt},
        {{0, 0, 210, 210}, 5, 0, true, {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = FittedImageRect(c.box, c.margin, c.top, c.keep, c.picture);
        // Must stop the test on a mismatch, since the comparison below dereferences the expected
        // rectangle.
        ASSERT_EQ(r.has_value(), c.expected.has_value());
        if (r) {
            EXPECT_EQ(*r, *c.expected) << r->Left << "," << r->Top << "," << r->Right << "," << r->Bottom;
        }
    }
}

TEST(ImageInRect, DrawsByTheFirstByte) {
    test::TLoggingCanvas canvas;
    DrawImageStreamInRect(encoded(solid(200, 100, Qt::red), "PNG"), canvas, TRect{0, 0, 210, 210}, 5, 0,
                          true);
    DrawImageStreamInRect(encoded(solid(200, 100, Qt::red), "JPEG"), canvas, TRect{0, 0, 210, 210}, 5, 0,
                          false);
    DrawImageStreamInRect(redRectangleMetafile(), canvas, TRect{0, 0, 100, 100}, 0, 0, true);
    DrawImageStreamInRect(encoded(solid(200, 100, Qt::red), "BMP"), canvas, TRect{0, 0, 210, 210}, 5, 0,
                          true);
    DrawImageStreamInRect(QByteArray(), canvas, TRect{0, 0, 210, 210}, 5, 0, true);
    // Five calls leave three entries, because the BMP and the empty data draw nothing. The first
    // four numbers are the target rectangle and the last two the size of the picture.
    EXPECT_EQ(canvas.Log,
              (QStringList{"StretchDrawImage(5,5,205,105,200,100)", "StretchDrawImage(5,5,205,205,200,100)",
                           "StretchDrawImage(0,0,100,50,100,50)"}));
}

class ImageLogTest : public ::testing::Test {
protected:
    // Drops the installed log, so the next test starts without one. This runs before the members
    // are destroyed, while the temporary folder still exists.
    void TearDown() override { SetImageLog(nullptr); }
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/"); }
    // A missing file yields a marker text instead of an empty array, so it cannot be mistaken for
    // an empty log.
    QByteArray read(const QString& AName) const {
        QFile f(folder() + AName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(ImageLogTest, MonthlyFileLines) {
    auto log = std::make_unique<TZRLog>(folder(), true);
    QDateTime now(QDate(2024, 3, 5), QTime(6, 7, 8, 9));
    // The clock captures the variable by reference: assigning to now later in the test moves the
    // time of the log.
    log->Now = [&] { return now; };
    log->MemoryUsed = [] { return qint64(20) * 1024 * 1024; };
    // SetImageLog takes over the ownership, so this plain pointer is valid only until the log is
    // replaced or cleared in TearDown.
    TZRLog* raw = log.get();
    SetImageLog(std::move(log));

    QImage bmp;
    LoadBitmapFromField(nullptr, bmp, nullptr, nullptr, QString(), 0, 0);
    // An empty text adds no line: the file must hold just the line written by the loader. The
    // memory column is 20 * 1024 = 20480 KB.
    raw->Write(QString());
    EXPECT_EQ(read(QStringLiteral("Log2024-03.log")),
              QByteArray("2024.03.05 06.07.08.009  20480 KB  Start LoadBitmapFromField()\r\n"));

    // The new month moves the next line to another file. The extra bytes go to a file of their own
    // named after the time stamp, and the folder part of "../png" is dropped, so that file stays
    // in the log folder.
    now = QDateTime(QDate(2024, 4, 1), QTime(0, 0));
    const QByteArray side("side bytes");
    raw->Write(QStringLiteral("Aprilie"), &side, true, QStringLiteral("../png"));
    EXPECT_EQ(read(QStringLiteral("Log2024-04.log")),
              QByteArray("2024.04.01 00.00.00.000  20480 KB  Aprilie\r\n"));
    EXPECT_EQ(read(QStringLiteral("2024.04.01 00.00.00.000.png")), side);

    raw->SetEnabled(false);
    raw->Write(QStringLiteral("ignored"));
    raw->CloseFile();
    EXPECT_EQ(read(QStringLiteral("Log2024-04.log")).count('\n'), 1);

    // Reopening appends to the month's file.
    raw->SetEnabled(true);
    raw->Write(QStringLiteral("again"));
    EXPECT_EQ(read(QStringLiteral("Log2024-04.log")).count('\n'), 2);
}

TEST_F(ImageLogTest, NoLogWritesNothing) {
    QImage bmp;
    // Depends on the other log tests having cleared the log in TearDown.
    EXPECT_EQ(ImageLog(), nullptr);
    LoadBitmapFromField(nullptr, bmp, nullptr, nullptr, QStringLiteral("x.png"), 0, 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
