#pragma once

// The label printer: prints a document picture as one or more labels, with the date and time
// written where the station's extra-texts table says.

#include "foundation/FunctiiSimpleZROrvell.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace zr {

class ClientDataSet;

// Turns the bytes of an enhanced metafile into a picture, raising on bytes it cannot read.
// The graphics library has the reader; the program installs it once at start.
using LabelMetafileReader = std::function<QImage(const QByteArray&)>;
void SetLabelMetafileReader(LabelMetafileReader AReader);

// Largest label picture decoded (side and area); larger ones are refused.
inline constexpr int MaxLabelPictureSide = 32767;
inline constexpr qint64 MaxLabelPicturePixels = 32LL * 1024 * 1024;

// The picture of a label stream, told by its first byte: 1 metafile, 137 PNG, 255 JPEG. An
// empty stream or another first byte gives a null image (nothing to print). A picture that
// cannot be decoded, is too large, or is a metafile while no reader is installed raises
// EReadError.
QImage DecodeLabelPicture(const QByteArray& AStream);

// The printer's sheet in device units: the offset of the printable area (X0, Y0) and the
// whole sheet (W, H). Painting coordinates start at the printable area.
struct LabelSheet {
    int X0 = 0;
    int Y0 = 0;
    int W = 0;
    int H = 0;
};

// How many pages a picture is spread over: ANrPagini when it is 2 or more and one slice of the
// picture (its height divided by ANrPagini) has the sheet's proportions within 10 %; else 1.
int LabelPageCount(QSize APicture, int ANrPagini, const LabelSheet& ASheet);
// Where the picture is stretched on page APage (1-based) of APageCount: over the whole sheet,
// and for a strip over APageCount sheet heights so that the page shows its own slice.
QRectF LabelPictureRect(int APage, int APageCount, const LabelSheet& ASheet);

// The printer as the label routine uses it. A job either ends or is aborted; after either the
// painter is no longer active.
class LabelPrintTarget {
public:
    virtual ~LabelPrintTarget() = default;
    // Starts the job with the painter on the first page; raises EPrinter when it cannot.
    virtual void BeginJob(QPainter& APainter) = 0;
    virtual LabelSheet Sheet() const = 0;
    virtual void NewPage(QPainter& APainter) = 0;
    // Finishes the job; raises EPrinter when the output could not be completed.
    virtual void EndJob(QPainter& APainter) = 0;
    // Drops the job after a failure; never raises.
    virtual void AbortJob(QPainter& APainter) noexcept = 0;
};

// A QPrinter as the label target: a real printer, or a PDF file.
class QPrinterLabelTarget : public LabelPrintTarget {
public:
    explicit QPrinterLabelTarget(QPrinter& APrinter) : FPrinter(APrinter) {}
    void BeginJob(QPainter& APainter) override;
    LabelSheet Sheet() const override;
    void NewPage(QPainter& APainter) override;
    void EndJob(QPainter& APainter) override;
    void AbortJob(QPainter& APainter) noexcept override;

private:
    QString printerText() const;
    QPrinter& FPrinter;
};

// Prints the label picture of document AIndexDoc (0-based). AVariabile (may be null) is the
// extra-texts table: rows with NrDoc = AIndexDoc + 1 and X set print the date ("date") or the
// time ("time") at (X, Y) in FontSize points (12 below 1) on every page; a pending edit in it is
// posted and its cursor and filter stay as they were. An empty stream or an unknown picture
// kind prints nothing. APrinterName empty: the default printer. A printer that is not
// installed raises EPrinter; so does a job that cannot start or finish, and a failed job is
// aborted. Missing columns of AVariabile raise EDataSetError before the job starts.
void TiparesteEticheta(const QByteArray& AStream, int AIndexDoc, int ANrPagini, ClientDataSet* AVariabile,
                       const QString& APrinterName);
// The same on a given target (a chosen QPrinter, a PDF printer).
void TiparesteEticheta(const QByteArray& AStream, int AIndexDoc, int ANrPagini, ClientDataSet* AVariabile,
                       LabelPrintTarget& ATarget);

} // namespace zr
