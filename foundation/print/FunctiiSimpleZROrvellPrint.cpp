/*
 * Prints a label picture, with optional date and time texts, on a printer or another print target.
 * The first byte of the stream selects the decoder, and an empty or unknown stream ends quietly
 * without a job. Both forms of TiparesteEticheta meet in printLabel, which reads the texts, opens
 * the job, derives the page count from the picture's proportions and draws the whole picture on
 * each page, shifted so that one slice shows. A target sees BeginJob, Sheet, NewPage between pages
 * and then EndJob; a failure after BeginJob leads to AbortJob and is raised again.
 */
#include "foundation/print/FunctiiSimpleZROrvellPrint.h"

#include "foundation/FunctiiGeneraleCDS.h"
#include "platform/Exceptions.h"
#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"

#include <QBuffer>
#include <QDate>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTime>

#include <cmath>
#include <memory>
#include <vector>

namespace zr {

namespace {

// The static is built on first use, so a reader can be installed during static initialisation of
// another source file. Access to it is not locked, so install the reader before other threads
// decode labels.
LabelMetafileReader& metafileReader() {
    static LabelMetafileReader reader;
    return reader;
}

bool sizeAllowed(int w, int h) {
    // Both sides are limited before the product is taken, and in 64 bits, so the multiplication
    // cannot overflow.
    return w > 0 && h > 0 && w <= MaxLabelPictureSide && h <= MaxLabelPictureSide &&
           qint64(w) * h <= MaxLabelPicturePixels;
}

QImage checkedImage(QImage img, const QString& kind) {
    if (img.isNull())
        throw EReadError(QStringLiteral("Invalid %1 picture").arg(kind));
    // Metafile pictures meet the size limits only here, after the reader has produced them. Raster
    // pictures pass here too, which covers files whose header gave no valid size.
    if (!sizeAllowed(img.width(), img.height()))
        throw EReadError(QStringLiteral("Picture too large: %1 x %2").arg(img.width()).arg(img.height()));
    return img;
}

QImage decodeRaster(const QByteArray& bytes, const char* format) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    reader.setDecideFormatFromContent(false);
    // The header's size is checked before any pixel memory is taken.
    const QSize s = reader.size();
    if (s.isValid() && !sizeAllowed(s.width(), s.height()))
        throw EReadError(QStringLiteral("Picture too large: %1 x %2").arg(s.width()).arg(s.height()));
    const QImage img = reader.read();
    if (img.isNull())
        throw EReadError(
            QStringLiteral("Invalid %1 picture: %2").arg(QString::fromLatin1(format), reader.errorString()));
    return checkedImage(img, QString::fromLatin1(format));
}

// One extra text of the label, read before the job starts so that a bad table stops nothing
// half-printed.
struct LabelText {
    enum Kind { Date, Time } kind;
    int x, y, pointSize;
};

std::vector<LabelText> labelTexts(ClientDataSet* vars, int indexDoc) {
    std::vector<LabelText> out;
    if (!vars || !vars->Active())
        return out;
    PostDacaEditare(*vars);
    // A cursor of our own, so the caller's position and filter stay.
    ClientDataSet rows;
    rows.CloneCursor(*vars, true);
    const Field* nrDoc = rows.FieldByName(u"NrDoc");
    const Field* variabila = rows.FieldByName(u"Variabila");
    const Field* x = rows.FieldByName(u"X");
    const Field* y = rows.FieldByName(u"Y");
    const Field* fontSize = rows.FieldByName(u"FontSize");
    // AIndexDoc counts from 0 and NrDoc from 1, so index 0 selects the rows with NrDoc 1. The sum
    // is taken in 64 bits so that the largest int does not overflow.
    const qint64 wanted = qint64(indexDoc) + 1;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // A row without X is left out even when it belongs to this document and names a known
        // text.
        if (nrDoc->IsNull() || nrDoc->AsLargeInt() != wanted || x->IsNull())
            continue;
        const QString name = variabila->AsString();
        LabelText t{};
        if (name.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
            t.kind = LabelText::Date;
        else if (name.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0)
            t.kind = LabelText::Time;
        else
            continue;
        t.x = x->AsInteger();
        t.y = y->AsInteger();
        const int size = fontSize->AsInteger();
        // QFont refuses point sizes of zero or less, so such rows are printed at 12 points.
        t.pointSize = size < 1 ? 12 : size;
        out.push_back(t);
    }
    return out;
}

void drawTexts(QPainter& painter, const std::vector<LabelText>& texts) {
    const RegionalSettings& rs = RegionalSettings::current();
    for (const LabelText& t : texts) {
        // The clock is read while drawing, so the pages of one job can show slightly different
        // times.
        const QString text = t.kind == LabelText::Date ? QDate::currentDate().toString(rs.shortDateFormat)
                                                       : QTime::currentTime().toString(rs.longTimeFormat);
        QFont font = painter.font();
        font.setPointSize(t.pointSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // (X, Y) is the top-left corner of the text, not its baseline.
        painter.drawText(QPointF(t.x, qreal(t.y) + painter.fontMetrics().ascent()), text);
    }
}

} // namespace

void SetLabelMetafileReader(LabelMetafileReader AReader) {
    // Installing an empty reader removes the current one; streams that start with byte 1 then
    // raise EReadError.
    metafileReader() = std::move(AReader);
}

QImage DecodeLabelPicture(const QByteArray& AStream) {
    if (AStream.isEmpty())
        return QImage();
    // The cast matters where char is signed: byte 137 would arrive as -119 and 255 as -1, and
    // neither case would match. A recognised kind that cannot be decoded raises, while an unknown
    // first byte gives a null image, which callers take as nothing to print.
    switch (static_cast<quint8>(AStream.at(0))) {
    case 1: {
        const LabelMetafileReader& reader = metafileReader();
        if (!reader)
            throw EReadError(QStringLiteral("No metafile reader is installed"));
        return checkedImage(reader(AStream), QStringLiteral("metafile"));
    }
    case 137:
        return decodeRaster(AStream, "png");
    case 255:
        return decodeRaster(AStream, "jpeg");
    default:
        return QImage();
    }
}

int LabelPageCount(QSize APicture, int ANrPagini, const LabelSheet& ASheet) {
    const qint64 n = ANrPagini;
    const qint64 w = APicture.width(), h = APicture.height();
    const qint64 W = ASheet.W, H = ASheet.H;
    // A slice must be at least one pixel high; sheets beyond any real printer are not strips.
    constexpr qint64 maxSheetSide = 10'000'000;
    // Since n may not exceed h, n * w stays within the picture's pixel count; together with the
    // bound on the sheet's sides this limits the products below.
    if (n < 2 || w <= 0 || h < n || W <= 0 || H <= 0 || W > maxSheetSide || H > maxSheetSide)
        return 1;
    // |(h / n / w) / (H / W) - 1| <= 0.1, in whole numbers so the 10 % edge is exact.
    const qint64 slice = h * W;
    const qint64 sheet = n * w * H;
    const qint64 diff = slice > sheet ? slice - sheet : sheet - slice;
    // For two pages on a 1000 x 1400 sheet, a 1000 x 3080 picture gives slice 3080000 and sheet
    // 2800000; ten times the difference equals sheet, so it is still split. At height 3100 it is
    // not, and the picture is stretched over one sheet.
    return 10 * diff <= sheet ? ANrPagini : 1;
}

QRectF LabelPictureRect(int APage, int APageCount, const LabelSheet& ASheet) {
    const qreal H = ASheet.H;
    // The rectangle covers all pages and slides up one sheet height per page. With H 1400, Y0 20
    // and two pages, page 2 starts at -1420 with height 2800, so its lower half falls on the
    // paper. Subtracting X0 and Y0 moves the origin from the printable area to the paper's corner.
    return QRectF(-qreal(ASheet.X0), -qreal(ASheet.Y0) - (APage - 1) * H, ASheet.W, H * APageCount);
}

// ---- QPrinterLabelTarget ------------------------------------------------------------------

QString QPrinterLabelTarget::printerText() const {
    return FPrinter.outputFormat() == QPrinter::PdfFormat ? FPrinter.outputFileName()
                                                          : FPrinter.printerName();
}

void QPrinterLabelTarget::BeginJob(QPainter& APainter) {
    if (!APainter.begin(&FPrinter))
        throw EPrinter(QStringLiteral("The print job cannot be started on \"%1\"").arg(printerText()));
}

LabelSheet QPrinterLabelTarget::Sheet() const {
    const QRectF paper = FPrinter.paperRect(QPrinter::DevicePixel);
    const QRectF page = FPrinter.pageRect(QPrinter::DevicePixel);
    // The offsets are the unprintable margins, while the size is that of the full paper, so the
    // picture is laid out over the whole sheet and the printer cuts off its edges.
    return LabelSheet{int(std::lround(page.left() - paper.left())),
                      int(std::lround(page.top() - paper.top())), int(std::lround(paper.width())),
                      int(std::lround(paper.height()))};
}

void QPrinterLabelTarget::NewPage(QPainter&) {
    if (!FPrinter.newPage())
        throw EPrinter(QStringLiteral("A new page cannot be started on \"%1\"").arg(printerText()));
}

void QPrinterLabelTarget::EndJob(QPainter& APainter) {
    // The painter is closed first, because an error may show in the printer's state only once the
    // job has been handed over.
    if (!APainter.end() || FPrinter.printerState() == QPrinter::Error)
        throw EPrinter(QStringLiteral("The print job on \"%1\" could not be finished").arg(printerText()));
}

void QPrinterLabelTarget::AbortJob(QPainter& APainter) noexcept {
    // EndJob can raise after its end() has already closed the painter; there is then nothing left
    // to abort.
    if (!APainter.isActive())
        return;
    // Abort comes before end, which would otherwise complete the job and send out the partial
    // label.
    FPrinter.abort();
    APainter.end();
}

// ---- TiparesteEticheta ---------------------------------------------------------------------

namespace {

void printLabel(const QImage& picture, int indexDoc, int nrPagini, ClientDataSet* vars,
                LabelPrintTarget& target) {
    const std::vector<LabelText> texts = labelTexts(vars, indexDoc);
    QPainter painter;
    // Kept outside the try block: if the job never started, AbortJob has nothing to undo.
    target.BeginJob(painter);
    try {
        const LabelSheet sheet = target.Sheet();
        const int pages = LabelPageCount(picture.size(), nrPagini, sheet);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                target.NewPage(painter);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(LabelPictureRect(p, pages, sheet), picture);
            // Drawn after the picture so that the texts lie on top, at the same place on every
            // page.
            drawTexts(painter, texts);
        }
        target.EndJob(painter);
    } catch (...) {
        target.AbortJob(painter);
        throw;
    }
}

} // namespace

void TiparesteEticheta(const QByteArray& AStream, int AIndexDoc, int ANrPagini, ClientDataSet* AVariabile,
                       LabelPrintTarget& ATarget) {
    const QImage picture = DecodeLabelPicture(AStream);
    if (!picture.isNull())
        printLabel(picture, AIndexDoc, ANrPagini, AVariabile, ATarget);
}

void TiparesteEticheta(const QByteArray& AStream, int AIndexDoc, int ANrPagini, ClientDataSet* AVariabile,
                       const QString& APrinterName) {
    // The picture is checked first: an empty or unknown stream needs no printer at all.
    const QImage picture = DecodeLabelPicture(AStream);
    if (picture.isNull())
        return;
    // QPrinter can be neither copied nor assigned, so the pointer lets each branch build one from
    // its own printer info.
    std::unique_ptr<QPrinter> printer;
    if (APrinterName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw EPrinter(QStringLiteral("No default printer is installed"));
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        // A label meant for one printer must never come out of another one.
        const QPrinterInfo info = QPrinterInfo::printerInfo(APrinterName);
        if (info.isNull())
            throw EPrinter(QStringLiteral("Printer \"%1\" is not installed").arg(APrinterName));
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    // The target works on this printer without owning it, so printer has to outlive target.
    QPrinterLabelTarget target(*printer);
    printLabel(picture, AIndexDoc, ANrPagini, AVariabile, target);
}

} // namespace zr
