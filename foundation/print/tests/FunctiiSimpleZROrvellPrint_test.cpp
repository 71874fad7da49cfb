/*
 * Checks label printing from the inside out: first the page arithmetic, then the decoding of the
 * picture, then whole print jobs. The jobs run on a fake target that paints into images, so tests
 * can compare pixels and count how a job began, ended or was aborted. A second set goes through a
 * real QPrinter into PDF files in a temporary folder, where just the page count and the sheet
 * measures are checked. The pictures are made in code and encoded in memory, so no sample files
 * are needed. The metafile reader is state shared by the whole program and has to be cleared after
 * the tests that install it.
 */
#include "foundation/print/FunctiiSimpleZROrvellPrint.h"

#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace zr;

namespace {

// The result of save is not looked at: a format Qt cannot write would give an empty array, which
// the label printer takes as nothing to print.
QByteArray encode(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, 100);
    return out;
}

// Every pixel tells where it came from: red and green the row, blue the column.
QImage codedPicture(int w, int h) {
    // The colour is unique up to 256 columns and 65536 rows. Row 257 gives red 1 and green 1 while
    // row 1 gives red 1 and green 0, so a page that shows the wrong slice cannot match by chance.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(y % 256, y / 256, x % 256));
    return img;
}

// Horizontal bands of solid colours, one per label.
QImage bandedPicture(int w, int h, const std::vector<QColor>& bands) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    // The height must divide evenly by the number of bands: the rows of a remainder would stay
    // unpainted, and a new QImage has undefined contents. The callers use 120 / 3, 900 / 2 and 45
    // / 1.
    const int band = h / int(bands.size());
    for (size_t i = 0; i < bands.size(); ++i)
        p.fillRect(0, int(i) * band, w, band, bands[i]);
    return img;
}

// Pages painted into pictures of the printable area of a sheet; records how the job went.
class ImageTarget : public LabelPrintTarget {
public:
    explicit ImageTarget(LabelSheet s) : sheet(s) {}
    void BeginJob(QPainter& p) override {
        ++begun;
        addPage(p);
    }
    LabelSheet Sheet() const override { return sheet; }
    void NewPage(QPainter& p) override {
        // Inside a job at least one page exists, so the sum here is 2 or more and the default 0
        // never fails. The error leaves before the painter is ended, so AbortJob meets a painter
        // that is still active, as with a real failure.
        if (int(pages.size()) + 1 == failOnPage)
            throw EPrinter(QStringLiteral("paper jam"));
        // The painter must let go of the old page first: begin fails on an active painter, and
        // growing the vector may move the image it is painting on.
        p.end();
        addPage(p);
    }
    void EndJob(QPainter& p) override {
        p.end();
        ++ended;
    }
    void AbortJob(QPainter& p) noexcept override {
        p.end();
        ++aborted;
    }

    LabelSheet sheet;
    std::vector<QImage> pages;
    int failOnPage = 0;
    int begun = 0, ended = 0, aborted = 0;

private:
    void addPage(QPainter& p) {
        // Takes the unprintable border as equal on opposite sides. A sheet of {5, 7, 60, 90} gives
        // a page picture of 50 x 76 pixels, whose pixel (0, 0) lies at (5, 7) on the sheet.
        pages.emplace_back(sheet.W - 2 * sheet.X0, sheet.H - 2 * sheet.Y0, QImage::Format_RGB32);
        // A new QImage holds undefined pixels; without white paper the searches for dark text
        // would find rubbish.
        pages.back().fill(Qt::white);
        p.begin(&pages.back());
    }
};

// The extra-texts table as the station keeps it.
void makeVariables(ClientDataSet& ds) {
    // The order of these definitions matters, because addVariable fills the fields by position.
    ds.FieldDefs().Add(QStringLiteral("NrDoc"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Variabila"), FieldType::WideString, 20);
    ds.FieldDefs().Add(QStringLiteral("X"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Y"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("FontSize"), FieldType::Integer);
    ds.CreateDataSet();
}

// The values go in the order NrDoc, Variabila, X, Y, FontSize. An empty QVariant stands for a
// column that is not set.
void addVariable(ClientDataSet& ds, const QVariantList& row) {
    ds.Append();
    for (int i = 0; i < row.size(); ++i)
        ds.Fields(i)->SetValue(row[i]);
    ds.Post();
}

bool hasDarkPixel(const QImage& img, const QRect& area) {
    // Clipping keeps pixel() inside the image. An area wholly outside gives an empty rectangle
    // whose bottom is above its top, so the loops do not run and the answer is false.
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

// The 10 % cases sit exactly on the border. Height 990 in three slices is 330 / 200 = 1.65, which
// is 1.5 x 1.1 and still counts; 991 gives about 1.652 and does not. Below, 810 gives 1.35, which
// is 1.5 x 0.9, and 809 falls just under it.
TEST(LabelPageCount, StripOnlyWhenOneSliceHasTheSheetsProportions) {
    const LabelSheet sheet{0, 0, 1000, 1500}; // H / W = 1.5
    struct Case {
        const char* name;
        QSize picture;
        int n;
        int expected;
    } cases[] = {
        {"three labels of the sheet's proportion", {200, 900}, 3, 3},
        {"one label's proportion asked for three", {200, 300}, 3, 1},
        {"the count 1 never slices", {200, 900}, 1, 1},
        {"zero and negative counts", {200, 900}, 0, 1},
        {"negative count", {200, 900}, -3, 1},
        {"10 % taller still slices", {200, 990}, 3, 3},
        {"just past 10 % taller", {200, 991}, 3, 1},
        {"10 % shorter still slices", {200, 810}, 3, 3},
        {"just past 10 % shorter", {200, 809}, 3, 1},
        {"empty picture", {0, 0}, 3, 1},
        {"slices under a pixel", {1, 2}, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelPageCount(c.picture, c.n, sheet), c.expected) << c.name;
    // A sheet of zero width has no proportion to compare with; the count must fall back to one
    // page instead of dividing by zero.
    EXPECT_EQ(LabelPageCount({200, 900}, 3, LabelSheet{0, 0, 0, 1500}), 1) << "sheet without width";
}

// Page 2 of 3 starts one sheet height further up: -20 - 1500 = -1520. With the height 3 x 1500 =
// 4500 its bottom is at 2980, which is also 1500 x (3 - 2 + 1) - 20.
TEST(LabelPictureRect, CoversTheSheetAndShiftsBySlices) {
    const LabelSheet sheet{10, 20, 1000, 1500};
    struct Case {
        int page, count;
        QRectF expected;
    } cases[] = {
        {1, 1, QRectF(-10, -20, 1000, 1500)},
        {1, 3, QRectF(-10, -20, 1000, 4500)},
        {2, 3, QRectF(-10, -1520, 1000, 4500)},
        {3, 3, QRectF(-10, -3020, 1000, 4500)},
    };
    for (const Case& c : cases) {
        const QRectF r = LabelPictureRect(c.page, c.count, sheet);
        EXPECT_EQ(r, c.expected) << c.page << "/" << c.count;
        // The bottom edge the sheet's formula gives: H (P - p + 1) - Y0.
        EXPECT_EQ(r.bottom(), 1500.0 * (c.count - c.page + 1) - 20);
    }
}

class LabelPictureTest : public ::testing::Test {
protected:
    // The reader outlives the test that installed it, and one of them captures a local variable by
    // reference. Clearing it here prevents a call into a dead variable and lets the case without a
    // reader hold in whatever order the tests run.
    void TearDown() override { SetLabelMetafileReader({}); }
};

TEST_F(LabelPictureTest, FirstByteChoosesTheReader) {
    const QImage small = codedPicture(8, 6);
    QByteArray badPng = encode(small, "png");
    // Twenty bytes are the signature (8), the chunk length and name (4 + 4) and the width (4). The
    // first byte still says PNG, but the header is cut before the height.
    badPng.truncate(20);
    QByteArray bmp = encode(small, "bmp");
    // A bitmap starts with the letter B, 66, which is none of the known first bytes; the case
    // below depends on it.
    ASSERT_EQ(bmp.at(0), 0x42);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool raises;
        // A default QSize is -1 x -1 and so not valid; in the rows that do not raise it means that
        // a null image is expected.
        QSize size;
    } cases[] = {
        {"empty stream", QByteArray(), false, QSize()},
        {"bitmap", bmp, false, QSize()},
        {"PNG", encode(small, "png"), false, QSize(8, 6)},
        {"JPEG", encode(small, "jpeg"), false, QSize(8, 6)},
        {"cut PNG", badPng, true, QSize()},
        {"JPEG marker then rubbish", QByteArray("\xFF\x01\x02\x03", 4), true, QSize()},
        {"metafile without a reader", QByteArray("\x01\x00\x00\x00", 4), true, QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.raises) {
            EXPECT_THROW(DecodeLabelPicture(c.bytes), EReadError);
            continue;
        }
        const QImage img = DecodeLabelPicture(c.bytes);
        EXPECT_EQ(img.isNull(), !c.size.isValid());
        if (c.size.isValid()) {
            EXPECT_EQ(img.size(), c.size);
        }
    }
}

TEST_F(LabelPictureTest, MetafileGoesThroughTheInstalledReader) {
    QByteArray seen;
    SetLabelMetafileReader([&](const QByteArray& b) {
        // Kept to show that the reader receives the stream whole, with the byte that chose it
        // still in front.
        seen = b;
        return codedPicture(30, 40);
    });
    // The length is given because the bytes contain zeros; read as a C string the array would stop
    // after its first byte.
    const QByteArray emf("\x01\x00\x00\x00rest", 8);
    EXPECT_EQ(DecodeLabelPicture(emf).size(), QSize(30, 40));
    EXPECT_EQ(seen, emf);

    // A reader may fail in two ways, by returning a null image or by raising. Callers must see
    // EReadError in both.
    SetLabelMetafileReader([](const QByteArray&) { return QImage(); });
    EXPECT_THROW(DecodeLabelPicture(emf), EReadError);
    SetLabelMetafileReader([](const QByteArray&) -> QImage { throw EReadError(QStringLiteral("bad")); });
    EXPECT_THROW(DecodeLabelPicture(emf), EReadError);
}

// A PNG whose header claims a side past the limit is refused before its pixels are read.
TEST_F(LabelPictureTest, OversizedPngIsRefused) {
    // The picture has four rows, so even with the false width it claims 32768 x 4 = 131072 pixels,
    // far below the area limit. The limit on the side alone must refuse it.
    QByteArray png = encode(codedPicture(4, 4), "png");
    // IHDR: length(4) "IHDR"(4) width(4) height(4) ... crc; the chunk starts at offset 8.
    const int width = MaxLabelPictureSide + 1;
    // Writes the width at offset 16 with the high byte first, as PNG stores numbers: 32768 becomes
    // 00 00 80 00.
    for (int i = 0; i < 4; ++i)
        png[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
    // The changed header needs a new checksum, or the decoder could reject the file as damaged and
    // the size would never be judged. The CRC-32 covers the chunk name and its 13 data bytes,
    // offsets 12 to 28, and is stored at 29.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 12 + 17; ++i) {
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    try {
        DecodeLabelPicture(png);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // A damaged picture raises the same type of error, so the text has to show that the size
        // was the reason.
        EXPECT_TRUE(e.message().contains(QStringLiteral("too large"))) << e.what();
    }
}

// On the second page the picture is placed at (-5, -97), so page pixel (0, 0) must show picture
// pixel (5, 97): half the proof is the offset 7, the rest the one sheet height of 90.
TEST(TiparesteEticheta, StripPagesShowTheirOwnSliceShiftedByTheOffsets) {
    const LabelSheet sheet{5, 7, 60, 90};
    ImageTarget target(sheet);
    // Three labels of exactly one sheet each, so pixels land 1:1.
    const QImage picture = codedPicture(60, 270);
    TiparesteEticheta(encode(picture, "png"), 0, 3, nullptr, target);
    ASSERT_EQ(target.pages.size(), 3u);
    EXPECT_EQ(target.begun, 1);
    EXPECT_EQ(target.ended, 1);
    EXPECT_EQ(target.aborted, 0);
    for (int p = 0; p < 3; ++p) {
        const QImage& page = target.pages[size_t(p)];
        // The four corners and an inner point of the 50 x 76 page. The corners would reveal a
        // wrong scale as well as a wrong shift, since a stretched picture drifts most at its
        // edges.
        for (const QPoint at : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 75), QPoint(49, 75), QPoint(20, 40)}) {
            const QPoint src(at.x() + sheet.X0, at.y() + sheet.Y0 + p * sheet.H);
            EXPECT_EQ(page.pixel(at), picture.pixel(src))
                << "page " << p + 1 << " at " << at.x() << "," << at.y();
        }
    }
}

TEST(TiparesteEticheta, OtherProportionsStretchOverOnePage) {
    ImageTarget target(LabelSheet{0, 0, 100, 150});
    const std::vector<QColor> bands{Qt::red, Qt::green, Qt::blue};
    // Each band is square: not a strip of three sheet-shaped labels.
    TiparesteEticheta(encode(bandedPicture(40, 120, bands), "png"), 0, 3, nullptr, target);
    ASSERT_EQ(target.pages.size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QColor(target.pages[0].pixel(50, 25 + 50 * i)), bands[size_t(i)]) << "band " << i;
}

// Document index 0 selects the rows with NrDoc 1. Two of those rows must print and the other three
// must leave no mark.
TEST(TiparesteEticheta, WritesDateAndTimeOfItsDocumentOnEveryPage) {
    ClientDataSet vars;
    makeVariables(vars);
    addVariable(vars, {1, QStringLiteral("date"), 10, 20, 0});         // size 12
    addVariable(vars, {1, QStringLiteral("TIME"), 10, 120, 14});       // letter case ignored
    addVariable(vars, {2, QStringLiteral("date"), 200, 20, 12});       // another document
    addVariable(vars, {1, QStringLiteral("date"), QVariant(), 0, 12}); // no X: skipped
    addVariable(vars, {1, QStringLiteral("barcode"), 200, 120, 12});   // prints nothing
    ImageTarget target(LabelSheet{0, 0, 300, 450});
    // Two slices of 300 x 450 match the sheet, so there are two pages; being all white, the
    // picture leaves the text as the one possible source of dark pixels.
    const QImage white = bandedPicture(300, 900, {Qt::white, Qt::white});
    TiparesteEticheta(encode(white, "png"), 0, 2, &vars, target);
    ASSERT_EQ(target.pages.size(), 2u);
    for (const QImage& page : target.pages) {
        EXPECT_TRUE(hasDarkPixel(page, QRect(10, 20, 120, 30)));
        EXPECT_TRUE(hasDarkPixel(page, QRect(10, 120, 120, 30)));
        // The corner given is the text's top-left, not its baseline.
        EXPECT_FALSE(hasDarkPixel(page, QRect(0, 0, 300, 20)));
        // Would catch the row without X, should its missing value be read as 0.
        EXPECT_FALSE(hasDarkPixel(page, QRect(0, 0, 10, 450)));
        // Covers x = 200, where both the text of document 2 and the unknown name barcode would
        // appear if they were printed.
        EXPECT_FALSE(hasDarkPixel(page, QRect(180, 0, 120, 450)));
        EXPECT_FALSE(hasDarkPixel(page, QRect(0, 160, 300, 290)));
    }
}

TEST(TiparesteEticheta, PostsAPendingEditAndLeavesTheCallersCursor) {
    ClientDataSet vars;
    makeVariables(vars);
    addVariable(vars, {1, QStringLiteral("time"), 10, 20, 12});
    addVariable(vars, {1, QStringLiteral("date"), 10, 60, 12});
    addVariable(vars, {2, QStringLiteral("date"), 10, 100, 12});
    // The filter accepts all three rows, and still accepts the edited one once its Y is 300. The
    // row therefore stays second, and RecNo can be compared after printing.
    vars.SetFilter(QStringLiteral("Y>15"));
    vars.SetFiltered(true);
    vars.First();
    vars.Next();
    vars.Edit();
    // Left in edit on purpose: printing has to post this value before it reads the rows, or the
    // text would come out at the old Y of 60.
    vars.FieldByName(u"Y")->SetAsInteger(300); // moved, not yet posted
    ImageTarget target(LabelSheet{0, 0, 300, 450});
    TiparesteEticheta(encode(bandedPicture(30, 45, {Qt::white}), "png"), 0, 1, &vars, target);
    EXPECT_EQ(vars.State(), DataSetState::Browse);
    EXPECT_EQ(vars.FieldByName(u"Y")->AsInteger(), 300);
    EXPECT_EQ(vars.RecNo(), 2);
    EXPECT_TRUE(vars.Filtered());
    EXPECT_EQ(vars.Filter(), QStringLiteral("Y>15"));
    ASSERT_EQ(target.pages.size(), 1u);
    EXPECT_TRUE(hasDarkPixel(target.pages[0], QRect(10, 300, 150, 30))) << "printed where it was moved";
    EXPECT_FALSE(hasDarkPixel(target.pages[0], QRect(0, 55, 300, 200))) << "old place and document 2 empty";
}

TEST(TiparesteEticheta, FailuresEndTheJobOrStopBeforeIt) {
    const QByteArray strip = encode(codedPicture(60, 270), "png");
    {
        SCOPED_TRACE("printer fails on page 2: the job is aborted and the error goes on");
        ImageTarget target(LabelSheet{0, 0, 60, 90});
        // The strip gives three pages, so the failure comes at the first change of page, with one
        // page already painted.
        target.failOnPage = 2;
        EXPECT_THROW(TiparesteEticheta(strip, 0, 3, nullptr, target), EPrinter);
        EXPECT_EQ(target.aborted, 1);
        EXPECT_EQ(target.ended, 0);
    }
    {
        SCOPED_TRACE("extra-texts table without a column: nothing starts");
        ClientDataSet vars;
        vars.FieldDefs().Add(QStringLiteral("NrDoc"), FieldType::Integer);
        // Variabila, Y and FontSize are left out. The check has to come before BeginJob, otherwise
        // a started job would be left to undo.
        vars.FieldDefs().Add(QStringLiteral("X"), FieldType::Integer);
        vars.CreateDataSet();
        ImageTarget target(LabelSheet{0, 0, 60, 90});
        EXPECT_THROW(TiparesteEticheta(strip, 0, 3, &vars, target), EDataSetError);
        EXPECT_EQ(target.begun, 0);
    }
    {
        SCOPED_TRACE("undecodable picture: nothing starts");
        ImageTarget target(LabelSheet{0, 0, 60, 90});
        // Forty bytes hold the signature and the complete header chunk, 33 bytes in all, but no
        // pixels. The size can be read, and the failure comes at the decoding.
        EXPECT_THROW(TiparesteEticheta(strip.left(40), 0, 3, nullptr, target), EReadError);
        EXPECT_EQ(target.begun, 0);
    }
    {
        SCOPED_TRACE("closed extra-texts table is ignored");
        // Never created or opened, so it has no columns either; being closed must be noticed
        // before columns are looked for, or this would raise like the case above.
        ClientDataSet closed;
        ImageTarget target(LabelSheet{0, 0, 60, 90});
        TiparesteEticheta(strip, 0, 3, &closed, target);
        EXPECT_EQ(target.ended, 1);
    }
}

// ---- Through a real QPrinter, into PDF files ----------------------------------------------

int pdfPageCount(const QString& path) {
    QFile f(path);
    // -1 equals no expected count, so an unreadable file cannot pass for one without pages.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    // The last part of the pattern keeps out the /Pages node, the root of the page tree, which
    // would add one to the count. Latin-1 turns each byte into one character, so binary parts of
    // the file do no harm.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(text.count(page));
}

class PdfLabelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A 100 x 150 mm label printer with 5 mm it cannot print on.
    int print(const QByteArray& stream, int n, const QString& name) {
        const QString path = dir.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The sheet has the proportion 150 / 100 = 1.5, which the strips in the table are built to
        // match: 900 / 3 = 300 high and 200 wide.
        printer.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        QPrinterLabelTarget target(printer);
        TiparesteEticheta(stream, 0, n, nullptr, target);
        // The printer object is still alive here, so the file is complete only if EndJob finished
        // it. No file at all counts as 0 pages, the sign that no job was started.
        return QFile::exists(path) ? pdfPageCount(path) : 0;
    }

    QTemporaryDir dir;
};

TEST_F(PdfLabelTest, PagesFollowTheStripRule) {
    struct Case {
        const char* name;
        QByteArray stream;
        int n;
        int pages; // 0: no file written
    } cases[] = {
        {"PNG strip of three labels", encode(codedPicture(200, 900), "png"), 3, 3},
        {"the same strip with one piece", encode(codedPicture(200, 900), "png"), 1, 1},
        {"one label's proportion asked for three", encode(codedPicture(200, 300), "png"), 3, 1},
        {"JPEG strip of two labels", encode(codedPicture(200, 600), "jpeg"), 2, 2},
        {"empty stream", QByteArray(), 3, 0},
        {"bitmap", encode(codedPicture(200, 900), "bmp"), 3, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to its own name; a file left by an earlier case would otherwise count
        // as output for the streams that must print nothing.
        EXPECT_EQ(print(c.stream, c.n, QStringLiteral("label%1.pdf").arg(i++)), c.pages);
    }
}

TEST_F(PdfLabelTest, SheetReadsOffsetsAndSizeInDeviceUnits) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
    printer.setResolution(254); // 10 device units a millimetre
    printer.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
    // Left and top margins differ, so exchanging X0 and Y0 would show as 80 against 50.
    printer.setPageMargins(QMarginsF(5, 8, 5, 5), QPageLayout::Millimeter);
    const LabelSheet s = QPrinterLabelTarget(printer).Sheet();
    // PDF pages are whole points (about 3.5 units here).
    EXPECT_NEAR(s.X0, 50, 4);
    EXPECT_NEAR(s.Y0, 80, 4);
    EXPECT_NEAR(s.W, 1000, 4);
    EXPECT_NEAR(s.H, 1500, 4);
}

TEST_F(PdfLabelTest, JobThatCannotStartRaises) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist in the temporary directory, so the PDF file cannot be opened and
    // painting cannot begin.
    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/folder/label.pdf")));
    QPrinterLabelTarget target(printer);
    EXPECT_THROW(TiparesteEticheta(encode(codedPicture(20, 30), "png"), 0, 1, nullptr, target), EPrinter);
}

TEST(TiparesteEtichetaPrinterName, UnknownPrinterRaisesInsteadOfUsingTheDefault) {
    const QByteArray png = encode(codedPicture(20, 30), "png");
    const QString name = QStringLiteral("No such printer 7f3a");
    // Guards the test itself: if such a printer were installed, the call below would print on it.
    ASSERT_TRUE(QPrinterInfo::printerInfo(name).isNull());
    try {
        TiparesteEticheta(png, 0, 1, nullptr, name);
        FAIL() << "no error";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.message().contains(name)) << e.what();
    }
    // Nothing to print needs no printer.
    EXPECT_NO_THROW(TiparesteEticheta(QByteArray(), 0, 1, nullptr, name));
    // The first byte, 66, is enough to tell that there is nothing to print. Both calls name the
    // missing printer, so they pass only if the stream is judged before the printer is looked up.
    EXPECT_NO_THROW(TiparesteEticheta(QByteArray("BM", 2), 0, 1, nullptr, name));
}

TEST(TiparesteEtichetaPrinterName, NoDefaultPrinterRaises) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer; the test would print on it";
    // An empty name asks for the default printer; with none present the job must fail aloud and
    // not vanish.
    EXPECT_THROW(TiparesteEticheta(encode(codedPicture(20, 30), "png"), 0, 1, nullptr, QString()), EPrinter);
}

} // namespace
