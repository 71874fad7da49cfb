#pragma once

// Documents and pictures of an element turned into JPEG pictures the browser can show: metafiles
// rendered at the box's device-pixel size, raster pictures framed but never resampled.
#include "foundation/QKDefs.h"

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <optional>

namespace zr {

enum class TTipImagine { Niciunul, PNG, JPEG, Metafile };

// The kind told by the first four bytes; Niciunul for anything shorter or unknown.
TTipImagine TipImagine(const QByteArray& ABytes);

// Where a picture of APicture pixels goes: the bitmap's size and the rectangle it is drawn
// into (stretched for metafiles, at its own size for raster pictures).
struct TPlanImagine {
    QSize Canvas;
    QRect Desen;
};

// The plan for a target box; nothing when the box or the picture leaves no room to draw.
std::optional<TPlanImagine> PlanImagine(TTipImagine ATip, QSize APicture, int ALatime, int AInaltime,
                                        const TZRBorder& AMargini);

// The blob as a JPEG picture sized for a box of ALatime x AInaltime device pixels (AInaltime 0
// or less: a document with percentage margins). A blob of another kind comes back unchanged;
// nothing comes back for a picture that cannot be shown, so a caller never sends the browser
// bytes it cannot show in place of a picture. Each session draws on its own thread, holding no
// lock that another session waits for: the box's size is what bounds the work.
std::optional<QByteArray> ImagineCuMargini(const QByteArray& ABlob, int ALatime, int AInaltime,
                                           const TZRBorder& AMargini);

} // namespace zr
