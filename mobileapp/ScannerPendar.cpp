/*
 * Turns camera frames into decoded codes: StartCamera wires camera, session and sink together, and
 * each frame from the sink goes first to the drawing callback, then perhaps to a worker thread for
 * decoding. The result comes back through the event loop, so the completion callback runs on the
 * scanner object's own thread. FScanInProgress ties the two threads together: it is raised before
 * the worker starts and lowered when the result is delivered. TBarCodeScanner builds or drops the
 * camera scanner as the scanner type changes and hands it copies of its callbacks at that moment.
 */
#include "mobileapp/ScannerPendar.h"

#include <QCamera>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <ZXing/ReadBarcode.h>

namespace zr {

namespace {

QString numeFormat(ZXing::BarcodeFormat f) {
    using F = ZXing::BarcodeFormat;
    switch (f) {
    case F::None:
        return QStringLiteral("Auto");
    case F::Code128:
        return QStringLiteral("CODE_128");
    case F::Code93:
        return QStringLiteral("CODE_93");
    case F::Code39:
        return QStringLiteral("CODE_39");
    case F::ITF:
        return QStringLiteral("ITF");
    case F::EAN8:
        return QStringLiteral("EAN_8");
    case F::EAN13:
        return QStringLiteral("EAN_13");
    case F::UPCA:
        return QStringLiteral("UPC_A");
    case F::UPCE:
        return QStringLiteral("UPC_E");
    case F::QRCode:
        return QStringLiteral("QR_CODE");
    case F::DataMatrix:
        return QStringLiteral("DATA_MATRIX");
    default:
        return QStringLiteral("???");
    }
}

} // namespace

std::optional<TCodScanat> DecodeazaImagine(const QImage& AImagine) {
    if (AImagine.isNull())
        return std::nullopt;
    // One byte per pixel is what ImageFormat::Lum describes below; gri must outlive the
    // ReadBarcode call, which gets only a pointer to its pixels.
    const QImage gri = AImagine.convertToFormat(QImage::Format_Grayscale8);
    using F = ZXing::BarcodeFormat;
    ZXing::DecodeHints hints;
    hints.setFormats(F::Code128 | F::Code93 | F::Code39 | F::ITF | F::EAN8 | F::EAN13 | F::UPCA | F::UPCE |
                     F::QRCode | F::DataMatrix);
    // The row stride is passed because QImage pads rows to four bytes: a width of 641 takes 644
    // bytes per line, and without the stride each row would be read 3 bytes further off.
    const ZXing::Result r =
        ZXing::ReadBarcode({gri.constBits(), gri.width(), gri.height(), ZXing::ImageFormat::Lum,
                            static_cast<int>(gri.bytesPerLine())},
                           hints);
    if (!r.isValid())
        return std::nullopt;
    return TCodScanat{numeFormat(r.format()), QString::fromStdWString(r.text())};
}

TZXingDelphi_BarCodeScanner::TZXingDelphi_BarCodeScanner(std::function<void(const QImage&)> AImagine,
                                                         TOnScannerCompleted AOnScannerCompleted,
                                                         QObject* AParent)
    : QObject(AParent), FImageBitmap(std::move(AImagine)),
      FOnScannerCompleted(std::move(AOnScannerCompleted)) {}

TZXingDelphi_BarCodeScanner::~TZXingDelphi_BarCodeScanner() {
    // The camera stops first so that no new frame can start another decode while the running one
    // is awaited. A result still queued afterwards is dropped by Qt together with its context
    // object.
    StopCamera();
    // The worker reads FScanBitmap and this object: it ends first.
    FDecodare.waitForFinished();
}

void TZXingDelphi_BarCodeScanner::StartCamera() {
    const QList<QCameraDevice> camere = QMediaDevices::videoInputs();
    if (camere.isEmpty()) {
        if (OnMesaj)
            OnMesaj(QStringLiteral("No camera present: type the code or use the device's scanner"));
        return;
    }
    // Releases an earlier camera, so a second call restarts the scan instead of leaving two
    // pipelines.
    StopCamera();
    // The default camera is only the fallback; if several face back, the last one listed wins.
    QCameraDevice spate = QMediaDevices::defaultVideoInput();
    for (const QCameraDevice& c : camere)
        if (c.position() == QCameraDevice::BackFace)
            spate = c;
    FCameraComponent = std::make_unique<QCamera>(spate);
    FCameraComponent->setFocusMode(QCamera::FocusModeAuto);
    FSesiune = std::make_unique<QMediaCaptureSession>();
    FSink = std::make_unique<QVideoSink>();
    FSesiune->setCamera(FCameraComponent.get());
    FSesiune->setVideoSink(FSink.get());
    connect(FSink.get(), &QVideoSink::videoFrameChanged, this, &TZXingDelphi_BarCodeScanner::cadruVideo);
    FCameraComponent->start();
    FCameraActiva = true;
}

// May be called when nothing runs. It does not wait for a decode, so a code from a frame already
// taken can still arrive afterwards.
void TZXingDelphi_BarCodeScanner::StopCamera() {
    FCameraActiva = false;
    if (FCameraComponent)
        FCameraComponent->stop();
    FSesiune.reset();
    FSink.reset();
    FCameraComponent.reset();
}

void TZXingDelphi_BarCodeScanner::cadruVideo(const QVideoFrame& AFrame) {
    CameraComponentSampleBufferReady(AFrame.toImage());
}

void TZXingDelphi_BarCodeScanner::CameraComponentSampleBufferReady(const QImage& AFrame) {
    if (FImageBitmap)
        FImageBitmap(AFrame);
    // Frames that arrive during a decode are drawn but not counted: after frame 4 starts one, the
    // count stays at 4 until it ends, then 5, 6 and 7 are skipped and 8 is decoded.
    if (FScanInProgress.load())
        return;
    ++FFrameTake;
    if (FFrameTake % 4 != 0)
        return;
    // A deep copy, so the worker's image does not depend on the frame's buffer.
    FScanBitmap = AFrame.copy();
    ParseImage();
}

void TZXingDelphi_BarCodeScanner::ParseImage() {
    // Set here, on the user-interface thread, before the worker exists: the next frame can
    // never start a second decode.
    FScanInProgress.store(true);
    // Image and decoder are captured by value, so the worker reads neither member while this
    // thread may change them.
    const QImage imagine = FScanBitmap;
    auto decodor = Decodor;
    FDecodare = QtConcurrent::run([this, imagine, decodor] {
        std::optional<TCodScanat> r;
        try {
            r = decodor(imagine);
        } catch (...) {
            // A frame the decoder chokes on is dropped; the next fourth frame is tried.
        }
        // Posted whether a code was found, none was found or the decoder threw; otherwise the flag
        // would stay up and no later frame would be decoded.
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                // Lowered before the callback, so a callback that runs the event loop does not
                // hold up the next decode.
                FScanInProgress.store(false);
                if (r && FOnScannerCompleted)
                    FOnScannerCompleted(r->Format, r->Text);
            },
            Qt::QueuedConnection);
    });
}

void TZXingDelphi_BarCodeScanner::AsteaptaDecodarea() {
    // Covers only the worker; its result is a queued call, which processEvents then delivers. This
    // works only on the scanner object's thread.
    FDecodare.waitForFinished();
    QCoreApplication::processEvents();
}

TBarCodeScanner::TBarCodeScanner(std::function<void(const QImage&)> AVizualImageBitmap)
    : FVizualImageBitmap(std::move(AVizualImageBitmap)) {}

TBarCodeScanner::~TBarCodeScanner() {
    DoStopScan();
    FZXingDelphi.reset();
}

// Setting the current type again does nothing, so callbacks changed later reach the camera scanner
// only after a switch to another type and back.
void TBarCodeScanner::SetScannerType(TScannerType AValue) {
    qDebug("+SetScannerType");
    if (AValue != FScannerType) {
        // Must come before the assignment, because DoStopScan looks at the old type to decide
        // whether a camera needs stopping.
        DestroyDecodeManager();
        FScannerType = AValue;
        CreateDecodeManager();
        // Without a drawing callback no camera scanner is made, and DoTriggerScan then does
        // nothing.
        if (AValue == TScannerType::ZXingDelphi && FVizualImageBitmap) {
            FZXingDelphi.reset();
            FZXingDelphi =
                std::make_unique<TZXingDelphi_BarCodeScanner>(FVizualImageBitmap, FOnScannerCompleted);
            FZXingDelphi->OnMesaj = OnMesaj;
        } else if (AValue != TScannerType::ZXingDelphi) {
            FZXingDelphi.reset();
        }
    }
    qDebug("-SetScannerType");
}

void TBarCodeScanner::DoTriggerScan() {
    if (FScannerType == TScannerType::ZXingDelphi && FZXingDelphi)
        FZXingDelphi->StartCamera();
}

void TBarCodeScanner::DoStopScan() {
    if (FScannerType == TScannerType::ZXingDelphi && FZXingDelphi)
        FZXingDelphi->StopCamera();
}

void TBarCodeScanner::DestroyDecodeManager() {
    DoStopScan();
}

} // namespace zr
