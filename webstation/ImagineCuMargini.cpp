/*
 * Turns an element's picture or document blob into a white JPEG canvas with the picture placed on
 * it. ImagineCuMargini takes the kind from TipImagine, decodes the blob, lets PlanImagine work out
 * the canvas size and drawing rectangle from the decoded size, then paints and encodes.
 * PlanImagine is pure arithmetic and holds the size limits, so a canvas is allocated only after
 * its plan passed them. Nothing is kept between calls, and failures end as an empty optional
 * instead of an exception.
 */
#include "webstation/ImagineCuMargini.h"

#include "foundation/DefinitiiGeneraleZR.h"
#include "graphics/FunctiiGeneraleVCL.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace zr {

namespace {

// A browser box times its pixel ratio stays far below this; anything past it is refused
// rather than allocated.
constexpr qint64 kLaturaMaxima = 16384;
// Counted in pixels: 16384 x 4096 just fits, and at four bytes per pixel that is 256 MiB. The side
// limit alone would let a square of 16384 through, four times as much.
constexpr qint64 kArieMaxima = 64LL * 1024 * 1024;

int rotunjeste(double v) {
    return RoundToInt32(v);
}

} // namespace

TTipImagine TipImagine(const QByteArray& ABytes) {
    if (ABytes.size() < 4)
        return TTipImagine::Niciunul;
    // The cast matters because char may be signed: 137 and 255 would then read as negative numbers
    // and the tests below would not match.
    const auto b = [&](int i) { return static_cast<unsigned char>(ABytes[i]); };
    if (b(0) == 137 && b(1) == 80 && b(2) == 78 && b(3) == 71)
        return TTipImagine::PNG;
    if (b(0) == 255)
        return TTipImagine::JPEG;
    if (b(0) == 1 && b(1) == 0 && b(2) == 0 && b(3) == 0)
        return TTipImagine::Metafile;
    return TTipImagine::Niciunul;
}

// Four cases: a metafile or a raster picture, each with a box height or, when AInaltime is 0 or
// less, as a document with margins. Each case only proposes a plan; the common test at the end
// accepts or refuses it.
std::optional<TPlanImagine> PlanImagine(TTipImagine ATip, QSize APicture, int ALatime, int AInaltime,
                                        const TZRBorder& AMargini) {
    const qint64 W = APicture.width();
    const qint64 H = APicture.height();
    if (ATip == TTipImagine::Niciunul || W <= 0 || H <= 0 || ALatime <= 0)
        return std::nullopt;
    TPlanImagine plan;
    if (ATip == TTipImagine::Metafile) {
        if (AInaltime > 0) {
            plan.Canvas = QSize(ALatime, AInaltime);
            // Five pixels stay free on each side and the picture is fitted into the rest with its
            // proportions kept. A 200 x 100 picture in a 410 x 110 box has 400 x 100 to fill; 4 >
            // 2, so the height decides: it is drawn 200 x 100 at x = (400 - 200) / 2 + 5 = 105, y
            // = 5.
            const double li = ALatime - 10.0;
            const double hi = AInaltime - 10.0;
            if (li <= 0 || hi <= 0)
                return std::nullopt;
            double w = li;
            double h = li * static_cast<double>(H) / static_cast<double>(W);
            if (li / hi > static_cast<double>(W) / static_cast<double>(H)) {
                h = hi;
                w = static_cast<double>(W) * hi / static_cast<double>(H);
            }
            plan.Desen = QRect(rotunjeste((li - w) / 2 + 5), rotunjeste((hi - h) / 2 + 5), rotunjeste(w),
                               rotunjeste(h));
        } else {
            // All four margins derive from the picture's width, the vertical ones divided by 130
            // instead of 100. For a picture 1000 wide and 1300 high with margins of 10, left and
            // right become 100, top and bottom 77; a box 600 wide gives k = 600 / 1200 = 0.5.
            const double wd = static_cast<double>(W);
            const int ml = rotunjeste(wd * AMargini.Left / 100);
            const int mr = rotunjeste(wd * AMargini.Right / 100);
            const int mt = rotunjeste(wd * AMargini.Top / 130);
            const int mb = rotunjeste(wd * AMargini.Bottom / 130);
            const double total = wd + ml + mr;
            if (total <= 0)
                return std::nullopt;
            const double k = ALatime / total;
            const double inaltime = static_cast<double>(H) * k;
            // Tested while still a double, because converting a value beyond the int range is
            // undefined.
            if (inaltime >= kLaturaMaxima)
                return std::nullopt;
            // The canvas height is the scaled picture height alone, so the vertical margins are
            // taken out of it. In the example above the canvas is 600 x 650 and the drawing 500 x
            // 573.
            plan.Canvas = QSize(ALatime, static_cast<int>(inaltime));
            plan.Desen = QRect(static_cast<int>(ml * k), static_cast<int>(mt * k),
                               plan.Canvas.width() - static_cast<int>((ml + mr) * k),
                               plan.Canvas.height() - static_cast<int>((mt + mb) * k));
        }
    } else if (AInaltime > 0) {
        // Not scaled: the canvas takes the box's proportions around the picture, plus a frame
        // of 5 pixels; the browser scales the result.
        qint64 cw = W;
        qint64 ch = H;
        // Compares the two aspect ratios by cross-multiplying in 64 bits, then widens only the
        // side that is short. A 300 x 300 picture for a 400 x 200 box gives cw = 300 * 400 / 200 =
        // 600, so the canvas is 610 x 310 and the picture starts at (155, 5).
        if (static_cast<qint64>(ALatime) * H > W * AInaltime)
            cw = rotunjeste(static_cast<double>(H) * ALatime / AInaltime);
        else
            ch = rotunjeste(static_cast<double>(W) * AInaltime / ALatime);
        // Capping one past the limit keeps the value within int and still lets the final test
        // refuse it.
        plan.Canvas = QSize(static_cast<int>(std::min<qint64>(cw + 10, kLaturaMaxima + 1)),
                            static_cast<int>(std::min<qint64>(ch + 10, kLaturaMaxima + 1)));
        plan.Desen = QRect(rotunjeste((cw - W) / 2.0) + 5, rotunjeste((ch - H) / 2.0) + 5,
                           static_cast<int>(W), static_cast<int>(H));
    } else {
        const qint64 oriz = static_cast<qint64>(AMargini.Left) + AMargini.Right;
        const qint64 vert = static_cast<qint64>(AMargini.Top) + AMargini.Bottom;
        // Here the percentages apply to the picture's own sides and the box width plays no part
        // beyond having to be positive. A width of 1000 with 10 left and 10 right gives a canvas
        // of 1200 and a drawing at x = 100; a negative sum leaves the canvas at the picture's
        // size.
        const qint64 cw = oriz < 0 ? W : rotunjeste(static_cast<double>(W) * (100 + oriz) / 100);
        const qint64 ch = vert < 0 ? H : rotunjeste(static_cast<double>(H) * (100 + vert) / 100);
        plan.Canvas = QSize(static_cast<int>(std::min<qint64>(cw, kLaturaMaxima + 1)),
                            static_cast<int>(std::min<qint64>(ch, kLaturaMaxima + 1)));
        plan.Desen = QRect(rotunjeste(static_cast<double>(W) * AMargini.Left / 100),
                           rotunjeste(static_cast<double>(H) * AMargini.Top / 100), static_cast<int>(W),
                           static_cast<int>(H));
    }
    const qint64 cw = plan.Canvas.width();
    const qint64 ch = plan.Canvas.height();
    // The product is computed in 64 bits. The drawing rectangle is tested too, because large
    // margins can use up the whole canvas of a metafile document.
    if (cw <= 0 || ch <= 0 || cw > kLaturaMaxima || ch > kLaturaMaxima || cw * ch > kArieMaxima ||
        plan.Desen.width() <= 0 || plan.Desen.height() <= 0)
        return std::nullopt;
    return plan;
}

std::optional<QByteArray> ImagineCuMargini(const QByteArray& ABlob, int ALatime, int AInaltime,
                                           const TZRBorder& AMargini) {
    // Must come before the kind is asked: TipImagine answers Niciunul for short data as well, and
    // the blob would then be returned unchanged instead of nothing.
    if (ABlob.size() < 4)
        return std::nullopt;
    const TTipImagine tip = TipImagine(ABlob);
    if (tip == TTipImagine::Niciunul)
        return ABlob;
    try {
        const QImage imagine = tip == TTipImagine::Metafile
                                   ? DecodeMetafile(ABlob)
                                   : DecodeRaster(ABlob, tip == TTipImagine::PNG ? "png" : "jpeg");
        // A decoder that returns a null image is caught here too, since its 0 x 0 size yields no
        // plan.
        const auto plan = PlanImagine(tip, imagine.size(), ALatime, AInaltime, AMargini);
        if (!plan)
            return std::nullopt;
        // A new image holds whatever the allocator left there.
        QImage canvas(plan->Canvas, QImage::Format_RGB32);
        if (canvas.isNull())
            return std::nullopt;
        canvas.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the canvas before
            // save reads it.
            QPainter p(&canvas);
            if (tip == TTipImagine::Metafile) {
                // Only metafiles are stretched to the planned rectangle, so only they need
                // smoothing; raster pictures are placed by their corner.
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(plan->Desen, imagine);
            } else {
                p.drawImage(plan->Desen.topLeft(), imagine);
            }
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!canvas.save(&buffer, "JPEG"))
            return std::nullopt;
        return jpeg;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace zr
