// The camera road without a camera: codes drawn with zxing-cpp's writer go through the frame
// handler; one frame in four is decoded, never two at once.
#include "mobileapp/ScannerPendar.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPainter>
#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <condition_variable>
#include <mutex>

namespace zr {
namespace {

// The code is drawn black on white with a quiet margin, then placed 40 pixels from each edge of a
// larger RGB32 image, so the decoder has to find it and convert the colours as with a real frame.
QImage deseneaza(ZXing::BarcodeFormat f, const std::string& text, int w, int h) {
    const ZXing::BitMatrix m = ZXing::MultiFormatWriter(f).setMargin(10).encode(text, w, h);
    QImage img(m.width(), m.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            img.setPixel(x, y, m.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // A camera frame is larger than the code and in colour.
    QImage cadru(img.width() + 80, img.height() + 80, QImage::Format_RGB32);
    cadru.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is over before the
    // image is returned.
    QPainter(&cadru).drawImage(40, 40, img);
    return cadru;
}

// Format names are the upper-case forms with an underscore, and the text must come back unchanged.
// A blank picture and a null QImage both give no value instead of an exception.
TEST(DecodeazaImagine, ReadsTheFormatsOfTheFactory) {
    struct Caz {
        ZXing::BarcodeFormat f;
        std::string text;
        int w, h;
        const char* nume;
    };
    for (const Caz& c : {Caz{ZXing::BarcodeFormat::Code128, "20260310-00003/1", 400, 100, "CODE_128"},
                         Caz{ZXing::BarcodeFormat::EAN13, "5901234123457", 300, 100, "EAN_13"},
                         Caz{ZXing::BarcodeFormat::QRCode, "PK55", 200, 200, "QR_CODE"},
                         Caz{ZXing::BarcodeFormat::DataMatrix, "R7-raft", 200, 200, "DATA_MATRIX"}}) {
        const auto r = DecodeazaImagine(deseneaza(c.f, c.text, c.w, c.h));
        ASSERT_TRUE(r.has_value()) << c.nume;
        EXPECT_EQ(r->Format, QString::fromLatin1(c.nume));
        EXPECT_EQ(r->Text, QString::fromStdString(c.text));
    }
    QImage gol(300, 200, QImage::Format_RGB32);
    gol.fill(Qt::white);
    EXPECT_FALSE(DecodeazaImagine(gol).has_value());
    EXPECT_FALSE(DecodeazaImagine(QImage()).has_value());
}

// The decoder is held inside its first call while twelve more frames arrive. The three frames
// before it start nothing, the fourth starts the decode, and all sixteen are still drawn, so the
// preview does not wait for the decoder.
TEST(ScanerCamera, DecodesOneFrameInFourAndNeverTwoAtOnce) {
    QStringList coduri;
    int desenate = 0;
    TZXingDelphi_BarCodeScanner s([&](const QImage&) { ++desenate; },
                                  [&](const QString& f, const QString& t) { coduri << f + u':' + t; });
    std::mutex m;
    std::condition_variable cv;
    bool elibereaza = false;
    int decodari = 0, simultane = 0, maxSimultane = 0;
    // Runs on the worker thread, hence the mutex around the counters. The wait releases the lock,
    // so a wrongly started second decode could enter and would raise maxSimultane to 2.
    s.Decodor = [&](const QImage& img) {
        std::unique_lock<std::mutex> l(m);
        ++decodari;
        maxSimultane = std::max(maxSimultane, ++simultane);
        cv.wait(l, [&] { return elibereaza; });
        --simultane;
        return DecodeazaImagine(img);
    };
    const QImage cod = deseneaza(ZXing::BarcodeFormat::QRCode, "OP1111", 200, 200);
    for (int i = 0; i < 3; ++i)
        s.CameraComponentSampleBufferReady(cod);
    EXPECT_FALSE(s.ScanInProgress());
    s.CameraComponentSampleBufferReady(cod);
    // Set before the worker runs, so the next frame cannot start another decode.
    EXPECT_TRUE(s.ScanInProgress());
    for (int i = 0; i < 12; ++i)
        s.CameraComponentSampleBufferReady(cod);
    EXPECT_EQ(s.FrameTake(), 4);
    EXPECT_EQ(desenate, 16);
    {
        // The flag changes under the lock the worker waits with, so the wake-up cannot be missed.
        std::lock_guard<std::mutex> l(m);
        elibereaza = true;
    }
    cv.notify_all();
    // After this wait the worker is done and its result delivered, so the counters can be read
    // without the lock.
    s.AsteaptaDecodarea();
    EXPECT_EQ(decodari, 1);
    EXPECT_EQ(maxSimultane, 1);
    EXPECT_FALSE(s.ScanInProgress());
    EXPECT_EQ(coduri, QStringList{QStringLiteral("QR_CODE:OP1111")});
    // A decoder that throws drops its frame; the next fourth frame is tried again.
    s.Decodor = [](const QImage&) -> std::optional<TCodScanat> { throw std::runtime_error("bad frame"); };
    for (int i = 0; i < 4; ++i)
        s.CameraComponentSampleBufferReady(cod);
    s.AsteaptaDecodarea();
    EXPECT_FALSE(s.ScanInProgress());
    s.Decodor = DecodeazaImagine;
    for (int i = 0; i < 4; ++i)
        s.CameraComponentSampleBufferReady(cod);
    s.AsteaptaDecodarea();
    // One code from the first decode and one from the last; the failed decode added none.
    EXPECT_EQ(coduri.size(), 2);
}

// Setting the type already in use must keep the same scanner object, since making a new one would
// interrupt a running camera. Changing to a type without a camera drops it.
TEST(ScanerFront, KeepsTheCameraScannerOfTheSameType) {
    TBarCodeScanner s([](const QImage&) {});
    EXPECT_EQ(s.ScannerType(), TScannerType::No);
    s.SetScannerType(TScannerType::ZXingDelphi);
    TZXingDelphi_BarCodeScanner* c = s.CameraScanner();
    ASSERT_NE(c, nullptr);
    s.SetScannerType(TScannerType::ZXingDelphi);
    EXPECT_EQ(s.CameraScanner(), c);
    s.SetScannerType(TScannerType::ZebraDataWedge);
    EXPECT_EQ(s.CameraScanner(), nullptr);
    s.DoTriggerScan(); // nothing for a type without a camera
}

// Runs only where no camera is present. The trigger must then report once through OnMesaj and
// leave the camera inactive, rather than fail silently.
TEST(ScanerFront, NoCameraIsSaid) {
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    TBarCodeScanner s([](const QImage&) {});
    QStringList mesaje;
    s.OnMesaj = [&](const QString& m) { mesaje << m; };
    s.SetScannerType(TScannerType::ZXingDelphi);
    s.DoTriggerScan();
    EXPECT_EQ(mesaje.size(), 1);
    EXPECT_FALSE(s.CameraScanner()->CameraActiva());
}

} // namespace
} // namespace zr
