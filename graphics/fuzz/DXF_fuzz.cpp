// Feeds arbitrary bytes to the DXF reader: it must read something or nothing, never fault;
// what it reads must be written and read again to the same number of entities, and must
// survive limits, mirrors and recording through the drawing surface.
#include "graphics/QKGraphics.h"
#include "graphics/ZRDXF.h"
#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    zr::TZRDXF dxf;
    dxf.LoadFromText(bytes);
    (void)dxf.GetLimits();

    zr::TZRDXF again;
    again.LoadFromText(dxf.SaveToText(1));
    if (again.Count() != dxf.Count())
        __builtin_trap();

    dxf.MirrorCenterX();
    dxf.MirrorCenterY();
    dxf.Mirror45();
    try {
        dxf.Transform({QStringLiteral("T1.5,-2"), QStringLiteral("X"), QStringLiteral("?")});
    } catch (const zr::Exception&) {
    }
    zr::TVCLCanvasEml recorder(nullptr, nullptr, 0, 0, 0, true, zr::ldtGdi);
    dxf.SetDrawAxis(true);
    dxf.Draw(recorder, 96, 100, 100, 0, 0, 1);
    if (recorder.DXFCanvas()->Count() < dxf.Count())
        __builtin_trap();
    return 0;
}
