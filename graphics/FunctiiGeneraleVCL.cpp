/*
 * Turns picture bytes into a QImage and draws pictures into rectangles. Bytes come from a blob
 * field, a stream or a file read through a picture folder; their first bytes choose the decoder,
 * and the size limits are applied before pixels are allocated wherever the size can be known by
 * then. Loaders clear the target bitmap first and return the kind found, so the kind and the
 * bitmap have to be read together: a missing file gives itNone with a cross drawn, a flat drawing
 * itDXF with an empty bitmap. Bytes refused as PNG, JPEG or metafile raise EReadError, while a bad
 * bitmap only gives an empty image. The one state shared between calls is the lock around the
 * metafile converter.
 */
#include "graphics/FunctiiGeneraleVCL.h"

#include "foundation/DefinitiiGeneraleZR.h"
#include "graphics/ZRDXF.h"
#include "graphics/ZRLog.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"
#include "platform/dataset/Field.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <emf2svg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zr {

namespace {

// 96 pixels per inch divided by 25.4 mm per inch, matching the 96 handed to the DXF drawing.
constexpr double PixelsPerMM = 3.7795275590551181;

// Copies the four bytes because the offset need not be aligned for a 32-bit read. There is no
// bounds check here: the caller makes sure that off + 4 lies within the array.
quint32 u32At(const QByteArray& b, qsizetype off) {
    quint32 v = 0;
    std::memcpy(&v, b.constData() + off, 4);
    return qFromLittleEndian(v);
}

// Signed reading for rectangle edges, which may be negative.
qint32 i32At(const QByteArray& b, qsizetype off) {
    return static_cast<qint32>(u32At(b, off));
}

// The sides are tested before the area, so the product stays small. 8192 x 2048 is exactly the
// largest area and passes; 8192 x 2049 is refused although both sides are allowed.
bool pictureSizeAllowed(qint64 w, qint64 h) {
    return w > 0 && h > 0 && w <= MaxPictureSide && h <= MaxPictureSide && w * h <= MaxPicturePixels;
}

QImage crossPicture() {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 0, 100, 100);
    p.drawLine(100, 0, 0, 100);
    return img;
}

// Turns a decoding exception into a null image, which the loaders then report as itNone.
QImage decodeBitmapQuietly(const QByteArray& ABytes) {
    try {
        return DecodeRaster(ABytes, "bmp");
    } catch (const Exception&) {
        return QImage();
    }
}

// Field types whose value is the name of a picture. A wide memo is among them, so
// LoadBitmapFromField reads it as a name and not as picture bytes.
bool isTextField(FieldType t) {
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::WideMemo;
}

// Expects ABitmap to be empty already, since a flat drawing returns without touching it. An
// exception from parsing the text reaches the caller; one raised while drawing is swallowed and
// leaves an empty bitmap.
void renderDXF(TQKGraphicsGlobal* AGlobal, QImage& ABitmap, const QByteArray& ABytes, int AWidth,
               int AHeight) {
    TZRDXF dxf(true);
    dxf.LoadFromText(ABytes);
    const TRectDXF r = dxf.GetLimits();
    const double w = r.Width();
    const double h = r.Height();
    // Written as negated comparisons so that a NaN extent is also rejected.
    if (!(std::abs(w) > 0.1) || !(std::abs(h) > 0.1))
        return;
    const QSize size = DXFPictureSize(w, h, AWidth, AHeight);
    ABitmap = QImage(size, QImage::Format_RGB32);
    ABitmap.fill(Qt::white);
    try {
        TQPainterCanvas canvas(&ABitmap);
        TVCLCanvasEml surface(AGlobal, &canvas, size.width(), size.height(), 0, false, ldtDefault);
        surface.Brush().SetColor(clWhite);
        surface.Pen().SetColor(clWhite);
        surface.Rectangle(0, 0, size.width(), size.height());
        // The smaller of the two scales keeps the whole drawing inside, with 10 pixels of each
        // side left free. For 200 x 100 mm on 300 x 150 pixels the scales are about 0.384 and
        // 0.370, and 0.370 is used.
        const double v =
            std::min((size.width() - 10) / PixelsPerMM / w, (size.height() - 10) / PixelsPerMM / h);
        dxf.Draw(surface, 96, size.width() / 2, size.height() / 2, -(r.Left + r.Right) / 2,
                 -(r.Top + r.Bottom) / 2, v);
        surface.WriteToCanvas();
    } catch (const Exception&) {
        // The canvas and surface were destroyed when the try block was left, so nothing paints on
        // the image being replaced.
        ABitmap = QImage();
    } catch (const std::bad_alloc&) {
        ABitmap = QImage();
    }
}

} // namespace

// Joins the path to the root as given; keeping it inside the folder is the work of
// PicturePathInCache, which the field loader calls first. A directory counts as missing, while an
// empty file gives an empty array.
std::optional<QByteArray> TDirectoryPictureFolder::ReadFile(const QString& ARelativePath) const {
    QFile file(QDir(FRoot).filePath(ARelativePath));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

TZRImageType PictureKindOfBytes(const QByteArray& ABytes) {
    if (ABytes.size() < 5)
        return itNone;
    const QByteArray head = ABytes.left(5);
    if (head.startsWith("0\r\n") || head.startsWith("999\r\n") || head.startsWith("  0\r\n"))
        return itDXF;
    if (head.startsWith("\x89PNG"))
        return itPNG;
    // The length is given because the pattern holds zero bytes: as a plain C string it would end
    // after the first byte and match far more.
    if (head.startsWith(QByteArray("\x01\x00\x00\x00", 4)))
        return itEMF;
    if (static_cast<quint8>(head[0]) == 0xFF)
        return itJPEG;
    if (head.startsWith("BM"))
        return itBMP;
    return itNone;
}

std::optional<QString> PicturePathInCache(const QString& AName) {
    QString name = AName;
    name.replace(u'\\', u'/');
    // Absolute paths, network shares and drives ("C:") name places outside the folder.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u':'))
        return std::nullopt;
    // Only a whole part equal to ".." is refused, so "a..b.bmp" is accepted, and "logo\a.bmp"
    // becomes "Images/logo/a.bmp".
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts)
        if (part == u".." || part.contains(QChar(0)))
            return std::nullopt;
    return QStringLiteral("Images/") + name;
}

QSize DXFPictureSize(double AWidthMM, double AHeightMM, int AWidth, int AHeight) {
    double w = AWidth;
    double h = AHeight;
    // One missing side discards the other as well. A 200 x 100 mm drawing gives 300 x 150. A zero
    // width makes the ratio infinite or NaN and the height 1, and the 1e9 bound keeps the rounding
    // within 32 bits.
    if (AWidth <= 0 || AHeight <= 0) {
        w = 300;
        const double ratio = AHeightMM / AWidthMM;
        h = std::isfinite(ratio) ? RoundToInt32(std::min(std::abs(ratio) * 300, 1e9)) : 1;
    }
    // A very long, thin drawing must not ask for gigabytes: the long side is capped and the
    // area kept within the limit, the proportions kept as far as a pixel allows.
    const double side = std::max(w, h);
    // A drawing 100 times as high as wide starts at 300 x 30000 and ends at 81 x 8192.
    if (side > MaxPictureSide) {
        w = w * MaxPictureSide / side;
        h = h * MaxPictureSide / side;
    }
    // 8192 x 8192 is four times the area allowed, so k is 0.5 and the result 4096 x 4096. Rounding
    // down afterwards keeps the area under the limit, and the lower bound of 1 keeps a thin side
    // from vanishing.
    if (w * h > MaxPicturePixels) {
        const double k = std::sqrt(MaxPicturePixels / (w * h));
        w *= k;
        h *= k;
    }
    return QSize(std::max(1, static_cast<int>(std::floor(w))), std::max(1, static_cast<int>(std::floor(h))));
}

QImage DecodeRaster(const QByteArray& ABytes, const char* AFormat) {
    QBuffer buf;
    buf.setData(ABytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, AFormat);
    // Makes the reader use the named format only, instead of trying others on the content.
    reader.setDecideFormatFromContent(false);
    // Checked before reading so that a huge size in the header does not lead to a huge allocation.
    // A reader may be unable to tell the size in advance, hence the second check on the decoded
    // image.
    const QSize s = reader.size();
    if (s.isValid() && !pictureSizeAllowed(s.width(), s.height()))
        throw EReadError(QStringLiteral("Picture too large: %1 x %2").arg(s.width()).arg(s.height()));
    QImage img = reader.read();
    if (img.isNull())
        throw EReadError(
            QStringLiteral("Invalid %1 picture: %2").arg(QString::fromLatin1(AFormat), reader.errorString()));
    if (!pictureSizeAllowed(img.width(), img.height()))
        throw EReadError(QStringLiteral("Picture too large: %1 x %2").arg(img.width()).arg(img.height()));
    return img;
}

// Checks the record chain, works out the screen size, converts a cleaned copy to SVG and paints
// that on white. Every refusal is an EReadError, and the size is settled before the costly
// conversion.
QImage DecodeMetafile(const QByteArray& ABytes) {
    const auto invalid = [] { return EReadError(QStringLiteral("Invalid metafile")); };
    constexpr qsizetype headerSize = 88;
    // The length test comes first: it makes the fixed-offset reads of the header below valid.
    if (ABytes.size() < headerSize || u32At(ABytes, 0) != 1 || u32At(ABytes, 40) != 0x464D4520u)
        throw invalid();
    const quint32 declared = u32At(ABytes, 48);
    if (declared < headerSize || declared > static_cast<quint64>(ABytes.size()))
        throw invalid();
    const qsizetype total = declared;
    // Every record must lie inside the file and the last one must be the end record, so the
    // converter never reads past the bytes it is given.
    qsizetype off = 0;
    bool sawEnd = false;
    int records = 0;
    while (off + 8 <= total) {
        const quint32 type = u32At(ABytes, off);
        const quint32 size = u32At(ABytes, off + 4);
        // The minimum of 8 covers the type and size fields themselves and guarantees that the walk
        // advances. The size is compared with what remains, not added to off.
        if (size < 8 || size % 4 != 0 || size > static_cast<quint64>(total - off))
            throw invalid();
        if (off == 0 && size < headerSize)
            throw invalid();
        if (++records > 1000000)
            throw invalid();
        if (type == 14) {
            sawEnd = true;
            break;
        }
        off += size;
    }
    if (!sawEnd)
        throw invalid();

    // Size on the screen: the frame is in hundredths of a millimetre; the bounds in pixels.
    const qint64 frameW = qint64(i32At(ABytes, 32)) - i32At(ABytes, 24);
    const qint64 frameH = qint64(i32At(ABytes, 36)) - i32At(ABytes, 28);
    qint64 w = std::llround(frameW * 96.0 / 2540.0);
    qint64 h = std::llround(frameH * 96.0 / 2540.0);
    // Without a usable frame the bounds are taken. Their edges are inclusive, hence the + 1: from
    // 0 to 99 is 100 pixels.
    if (w <= 0 || h <= 0) {
        w = qint64(i32At(ABytes, 16)) - i32At(ABytes, 8) + 1;
        h = qint64(i32At(ABytes, 20)) - i32At(ABytes, 12) + 1;
    }
    if (!pictureSizeAllowed(w, h))
        throw EReadError(QStringLiteral("Metafile too large: %1 x %2").arg(w).arg(h));

    QByteArray data = ABytes.left(total);
    // The converter trusts the header's description and pixel-format offsets and reads them
    // as NUL-ended strings wherever they point. Neither is drawn, so the copy it gets has none.
    const quint32 headerRecord = u32At(data, 4);
    // The non-const data() detaches the copy, so the caller's bytes stay as they were.
    const auto clearU32 = [&data](qsizetype at) { qToLittleEndian<quint32>(0u, data.data() + at); };
    clearU32(60); // nDescription
    clearU32(64); // offDescription
    // In a header of only 88 bytes the next record starts at offset 88, and clearing there would
    // destroy it.
    if (headerRecord >= 100) {
        clearU32(88); // cbPixelFormat
        clearU32(92); // offPixelFormat
    }
    char* out = nullptr;
    size_t outLength = 0;
    char nameSpace[] = "";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    int ok = 0;
    {
        // The C converter does not promise to be reentrant: only its call is taken one at a
        // time; the drawing of the picture runs on every caller's thread at once.
        static std::mutex converter;
        const std::lock_guard<std::mutex> lock(converter);
        ok = emf2svg(data.data(), static_cast<size_t>(data.size()), &out, &outLength, &options);
    }
    QByteArray svg;
    // The buffer comes from the C library, so it is copied and released with free, also when the
    // conversion reports failure.
    if (out) {
        svg = QByteArray(out, static_cast<qsizetype>(outLength));
        std::free(out);
    }
    if (ok != 1 || svg.isEmpty())
        throw invalid();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw invalid();
    QImage img(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    renderer.render(&p, QRectF(0, 0, static_cast<qreal>(w), static_cast<qreal>(h)));
    p.end();
    return img;
}

// AWidth and AHeight matter only for DXF. For the other kinds a null bitmap turns the result into
// itNone.
TZRImageType LoadBitmapFromBytes(TQKGraphicsGlobal* AQKGraphicsGlobal, QImage& ABitmap,
                                 const QByteArray& ABytes, int AWidth, int AHeight) {
    ImageLogWrite(QStringLiteral("Start LoadBitmapFromStream()"));
    ABitmap = QImage();
    const TZRImageType kind = PictureKindOfBytes(ABytes);
    switch (kind) {
    case itDXF:
        renderDXF(AQKGraphicsGlobal, ABitmap, ABytes, AWidth, AHeight);
        // A drawing too flat to draw keeps its kind with an empty bitmap.
        return kind;
    case itPNG:
        ImageLogWrite(QStringLiteral("LoadBitmapFromStream() PNG"));
        ABitmap = DecodeRaster(ABytes, "png");
        break;
    case itEMF:
        ABitmap = DecodeMetafile(ABytes);
        break;
    case itJPEG:
        ImageLogWrite(QStringLiteral("LoadBitmapFromStream() JPEG"));
        ABitmap = DecodeRaster(ABytes, "jpeg");
        break;
    case itBMP:
        ABitmap = decodeBitmapQuietly(ABytes);
        break;
    default:
        return itNone;
    }
    return ABitmap.isNull() ? itNone : kind;
}

TZRImageType LoadBitmapFromStream(TQKGraphicsGlobal* AQKGraphicsGlobal, QImage& ABitmap, QIODevice& AStream,
                                  int AWidth, int AHeight) {
    // A seekable stream is read whole from its start, wherever it stood; a sequential one only
    // from its current position.
    if (!AStream.isSequential())
        AStream.seek(0);
    return LoadBitmapFromBytes(AQKGraphicsGlobal, ABitmap, AStream.readAll(), AWidth, AHeight);
}

// A blob holds the picture itself; a text field holds its name, with APath used when that name is
// empty or there is no field. Unlike LoadBitmapFromBytes, this returns itNone for a drawing too
// flat to draw.
TZRImageType LoadBitmapFromField(TQKGraphicsGlobal* AQKGraphicsGlobal, QImage& ABitmap, const Field* AField,
                                 const TPictureFolder* ACache, const QString& APath, int AWidth,
                                 int AHeight) {
    ImageLogWrite(QStringLiteral("Start LoadBitmapFromField()"));
    ABitmap = QImage();
    QByteArray bytes;
    const bool blob = AField && isBlobType(AField->DataType()) && !isTextField(AField->DataType());
    if (AField && !blob && !isTextField(AField->DataType()))
        return itNone;
    // A text field without a cache leaves the bitmap empty; the cross is not drawn in this case.
    if (AField && !blob && !ACache)
        return itNone;
    if (!AField && APath.isEmpty())
        return itNone;
    if (blob) {
        bytes = AField->AsBytes();
    } else {
        QString name = AField ? AField->AsString() : QString();
        if (name.isEmpty()) {
            name = APath;
            // Leading backslashes are dropped from APath only, because PicturePathInCache would
            // refuse the path as absolute. A name from the field is not trimmed.
            while (name.startsWith(u'\\'))
                name.remove(0, 1);
        }
        std::optional<QByteArray> file;
        // A name that would leave the pictures folder is treated as a missing file.
        if (const std::optional<QString> path = PicturePathInCache(name); path && ACache) {
            try {
                file = ACache->ReadFile(*path);
            } catch (const Exception&) {
                file.reset();
            }
        }
        // Reached for a refused name, an absent file and a cache that raised an exception alike.
        if (!file) {
            ABitmap = crossPicture();
            return itNone;
        }
        bytes = *file;
    }
    if (bytes.size() < 4)
        return itNone;
    TZRImageType kind = itNone;
    // Only the first entry is unpacked, and it is decoded as a bitmap whatever its name. With no
    // entry, or one that is no bitmap, the final test gives itNone.
    if (bytes.startsWith("PK")) {
        kind = itZIP_BMP;
        const std::optional<ZipEntry> entry = readFirstZipEntry(bytes, MaxZippedPictureBytes);
        if (entry)
            ABitmap = decodeBitmapQuietly(entry->data);
    } else {
        kind = LoadBitmapFromBytes(AQKGraphicsGlobal, ABitmap, bytes, AWidth, AHeight);
        // Bytes of no known kind, or a bitmap that failed, go to the bitmap reader once more;
        // itBMP stands only if it yields an image.
        if (kind == itNone) {
            kind = itBMP;
            ABitmap = decodeBitmapQuietly(bytes);
        }
    }
    return ABitmap.isNull() ? itNone : kind;
}

std::optional<TRect> FittedImageRect(const TRect& ARect, int AMargin, int ATopOffset, bool AKeepAspect,
                                     QSize APicture) {
    const qint64 m = AMargin;
    const qint64 t = ATopOffset;
    // Stretching just insets the rectangle and does not look at the room left, so the result can
    // be empty or inverted; DrawImageStreamInRect tests for that.
    if (!AKeepAspect)
        return TRect{ARect.Left + AMargin, ARect.Top + AMargin + ATopOffset, ARect.Right - AMargin,
                     ARect.Bottom - AMargin};
    const double boxW = ARect.Right - ARect.Left - 2 * m;
    const double boxH = ARect.Bottom - ARect.Top - 2 * m - t;
    if (boxW <= 0 || boxH <= 0 || APicture.width() <= 0 || APicture.height() <= 0)
        return std::nullopt;
    TRect r;
    // A box wider in proportion than the picture is filled in height, otherwise in width; the
    // picture stays at the left and top. In a 200 x 100 box at (5, 5), a 100 x 100 picture ends at
    // (105, 105) and a 400 x 100 one at (205, 55).
    if (boxW / boxH > double(APicture.width()) / APicture.height()) {
        r.Top = ARect.Top + AMargin + ATopOffset;
        r.Bottom = ARect.Bottom - AMargin;
        r.Left = ARect.Left + AMargin;
        r.Right = r.Left + RoundToInt32(double(APicture.width()) * (r.Bottom - r.Top) / APicture.height());
    } else {
        r.Left = ARect.Left + AMargin;
        r.Right = ARect.Right - AMargin;
        r.Top = ARect.Top + AMargin + ATopOffset;
        r.Bottom = r.Top + RoundToInt32(double(APicture.height()) * (r.Right - r.Left) / APicture.width());
    }
    return r;
}

// Looks at the first byte only and draws nothing for other starts, so bitmaps and DXF are passed
// over. Exceptions from the decoders reach the caller.
void DrawImageStreamInRect(const QByteArray& AStream, TZRCanvas& ACanvas, const TRect& ARect, int AMargin,
                           int ATopOffset, bool AKeepAspect) {
    if (AStream.isEmpty())
        return;
    QImage picture;
    switch (static_cast<quint8>(AStream[0])) {
    case 1:
        picture = DecodeMetafile(AStream);
        break;
    case 137:
        picture = DecodeRaster(AStream, "png");
        break;
    case 255:
        picture = DecodeRaster(AStream, "jpeg");
        break;
    default:
        return;
    }
    const std::optional<TRect> target =
        FittedImageRect(ARect, AMargin, ATopOffset, AKeepAspect, picture.size());
    // Rounding can leave a side of 0 even with proportions kept: a 1 x 1000 picture in a box 100
    // high is 0.1 wide.
    if (target && target->Width() > 0 && target->Height() > 0)
        ACanvas.StretchDrawImage(*target, picture);
}

} // namespace zr
