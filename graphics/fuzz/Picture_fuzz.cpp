// Feeds arbitrary bytes to the picture loaders (PNG, JPEG, metafile, bitmap, DXF rendered
// to a bitmap, and the zipped bitmap of a blob field): each must load or raise, never fault,
// and a loaded picture stays within the size limits.
#include "graphics/FunctiiGeneraleVCL.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void checkSize(const QImage& AImage) {
    if (!AImage.isNull() && (AImage.width() > zr::MaxPictureSide || AImage.height() > zr::MaxPictureSide ||
                             qint64(AImage.width()) * AImage.height() > zr::MaxPicturePixels))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "Picture_fuzz";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    static zr::TQKGraphicsGlobal global;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage bitmap;
    try {
        zr::LoadBitmapFromBytes(&global, bitmap, bytes, 0, 0);
        checkSize(bitmap);
    } catch (const zr::Exception&) {
    }

    zr::ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Poza"), zr::FieldType::Blob);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Poza")->SetAsBytes(bytes);
    try {
        zr::LoadBitmapFromField(&global, bitmap, ds.FieldByName(u"Poza"), nullptr, QString(), 64, 48);
        checkSize(bitmap);
    } catch (const zr::Exception&) {
    }
    return 0;
}
