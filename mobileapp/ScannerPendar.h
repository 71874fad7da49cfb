#pragma once

// Codes from the device camera: the scanner front the main window keeps for the life of the
// process, and the camera scanner behind it (Qt Multimedia frames, zxing-cpp decoding on a
// worker thread, one frame in four, never two decodes at once).
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;
class QVideoFrame;

namespace zr {

enum class TScannerType { No, ZXing, ZebraDataWedge, ZXingDelphi };

using TOnScannerCompleted = std::function<void(const QString& AScanFormat, const QString& AScanContent)>;
using TOnScannerStatus = std::function<void(const QString& AStatus)>;

struct TCodScanat {
    QString Format; // "QR_CODE", "CODE_128", "EAN_13", ...
    QString Text;
};

// One image through the decoder (the formats the hand-helds read); nothing when no code is in it.
std::optional<TCodScanat> DecodeazaImagine(const QImage& AImagine);

class TZXingDelphi_BarCodeScanner : public QObject {
    Q_OBJECT
public:
    // AImagine: where every frame is drawn (the camera image on screen); may be empty.
    TZXingDelphi_BarCodeScanner(std::function<void(const QImage&)> AImagine,
                                TOnScannerCompleted AOnScannerCompleted, QObject* AParent = nullptr);
    ~TZXingDelphi_BarCodeScanner() override;

    // Turns the back camera on; without a camera, says so through OnMesaj.
    void StartCamera();
    void StopCamera();
    bool CameraActiva() const { return FCameraActiva; }

    // A frame of the camera: drawn, and every fourth one taken while no decode runs is decoded.
    void CameraComponentSampleBufferReady(const QImage& AFrame);

    bool ScanInProgress() const { return FScanInProgress.load(); }
    int FrameTake() const { return FFrameTake; }
    // Waits for a running decode (and the delivery of its result on this thread).
    void AsteaptaDecodarea();

    // Messages for the user (no camera present).
    std::function<void(const QString&)> OnMesaj;
    // The decoder; tests put their own in.
    std::function<std::optional<TCodScanat>(const QImage&)> Decodor = DecodeazaImagine;

private:
    void ParseImage();
    void cadruVideo(const QVideoFrame& AFrame);

    std::function<void(const QImage&)> FImageBitmap;
    TOnScannerCompleted FOnScannerCompleted;
    std::atomic<bool> FScanInProgress{false};
    int FFrameTake = 0;
    QImage FScanBitmap;
    QFuture<void> FDecodare;
    bool FCameraActiva = false;
    std::unique_ptr<QCamera> FCameraComponent;
    std::unique_ptr<QMediaCaptureSession> FSesiune;
    std::unique_ptr<QVideoSink> FSink;
};

class TBarCodeScanner {
public:
    explicit TBarCodeScanner(std::function<void(const QImage&)> AVizualImageBitmap);
    ~TBarCodeScanner();
    TBarCodeScanner(const TBarCodeScanner&) = delete;
    TBarCodeScanner& operator=(const TBarCodeScanner&) = delete;

    TScannerType ScannerType() const { return FScannerType; }
    // The completion callback must be set before the type: the camera scanner takes it then.
    void SetScannerType(TScannerType AValue);
    void SetOnScannerCompleted(TOnScannerCompleted AValue) { FOnScannerCompleted = std::move(AValue); }
    TOnScannerStatus OnScannerStatus;
    std::function<void(const QString&)> OnMesaj;

    void DoTriggerScan();
    void DoStopScan();
    void CreateDecodeManager() {}
    void DestroyDecodeManager();

    TZXingDelphi_BarCodeScanner* CameraScanner() const { return FZXingDelphi.get(); }

private:
    TScannerType FScannerType = TScannerType::No;
    std::function<void(const QImage&)> FVizualImageBitmap;
    std::unique_ptr<TZXingDelphi_BarCodeScanner> FZXingDelphi;
    TOnScannerCompleted FOnScannerCompleted;
};

} // namespace zr
