#pragma once

#include "graphics/QKGraphics.h"
#include "graphics/ZRCanvas.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

namespace zr {

class Field;

// Kind of a loaded picture, as the loaders return it (one byte).
enum TZRImageType : quint8 { itNone, itPNG, itDXF, itEMF, itJPEG, itBMP, itZIP_BMP };

// Files of a folder cache under its pictures folder. The loaders only read through it.
class TPictureFolder {
public:
    virtual ~TPictureFolder() = default;
    // The file at the path relative to the cache ("Images/..."), or nothing when it is missing.
    virtual std::optional<QByteArray> ReadFile(const QString& ARelativePath) const = 0;
};

// A folder cache that is a plain directory on disk.
class TDirectoryPictureFolder : public TPictureFolder {
public:
    explicit TDirectoryPictureFolder(QString ARoot) : FRoot(std::move(ARoot)) {}
    std::optional<QByteArray> ReadFile(const QString& ARelativePath) const override;

private:
    QString FRoot;
};

// Largest side and area of a picture the loaders make or decode; larger ones are refused
// (decoded pictures) or scaled down (DXF renderings).
inline constexpr int MaxPictureSide = 8192;
inline constexpr qint64 MaxPicturePixels = 16LL * 1024 * 1024;
// Largest first entry unpacked from a zipped picture.
inline constexpr qint64 MaxZippedPictureBytes = 64LL * 1024 * 1024;

// The kind the first bytes announce (DXF first, then PNG, metafile, JPEG, bitmap); itNone for
// fewer than 5 bytes or any other start. ZIP is told by the field loader only.
TZRImageType PictureKindOfBytes(const QByteArray& ABytes);

// A picture name from a database field or a caller made into a path under "Images/" with
// backslashes as "/". Nothing when the name is empty or would leave the pictures folder
// ("..", an absolute path, a drive or a network share).
std::optional<QString> PicturePathInCache(const QString& AName);

// The size a DXF drawing of the given extent is rendered at: 300 pixels wide (and as high as
// the drawing's proportions ask) unless both sides are given, always within the limits above.
QSize DXFPictureSize(double AWidthMM, double AHeightMM, int AWidth, int AHeight);

// Loads a picture from a blob field, or by the name in a text field (or APath) from the
// cache's "Images/" folder. A missing file gives a 100 x 100 cross and itNone.
TZRImageType LoadBitmapFromField(TQKGraphicsGlobal* AQKGraphicsGlobal, QImage& ABitmap, const Field* AField,
                                 const TPictureFolder* ACache, const QString& APath, int AWidth, int AHeight);
// Loads PNG, JPEG, metafile, bitmap or DXF (rendered at AWidth x AHeight) from the bytes.
// Bytes a reader rejects raise EReadError.
TZRImageType LoadBitmapFromStream(TQKGraphicsGlobal* AQKGraphicsGlobal, QImage& ABitmap, QIODevice& AStream,
                                  int AWidth, int AHeight);
TZRImageType LoadBitmapFromBytes(TQKGraphicsGlobal* AQKGraphicsGlobal, QImage& ABitmap,
                                 const QByteArray& ABytes, int AWidth, int AHeight);

// Where a picture of the given size is drawn inside ARect with margin and top offset,
// keeping its proportions when asked. Nothing when the box or the picture has no room.
std::optional<TRect> FittedImageRect(const TRect& ARect, int AMargin, int ATopOffset, bool AKeepAspect,
                                     QSize APicture);
// Draws a metafile, PNG or JPEG picture (told by its first byte) into the rectangle.
void DrawImageStreamInRect(const QByteArray& AStream, TZRCanvas& ACanvas, const TRect& ARect, int AMargin,
                           int ATopOffset, bool AKeepAspect);

// Decoders of the single kinds, each refusing pictures past the limits with EReadError.
QImage DecodeMetafile(const QByteArray& ABytes);
QImage DecodeRaster(const QByteArray& ABytes, const char* AFormat);

} // namespace zr
