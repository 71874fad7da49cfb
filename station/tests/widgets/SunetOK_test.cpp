// The OK sound as the station opens it: a file that cannot be played is refused with its reason
// (the settings page shows it), a real sound is kept.
#include "station/ServiciiStatie.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

// A tenth of a second of silence as 8 kHz, 16-bit mono PCM.
QByteArray wavLiniste() {
    const quint32 date = 1600;
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + date);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
      << quint16(16);
    s.writeRawData("data", 4);
    s << date;
    b.append(QByteArray(date, '\0'));
    return b;
}

TEST(OkSound, AFileThatCannotBePlayedIsRefusedWithItsReason) {
    QTemporaryDir dir;
    struct Case {
        const char* nume;
        QByteArray continut; // empty: no file at all
        bool deschis;
    } cases[] = {
        {"ok.wav", wavLiniste(), true},
        {"text.wav", "this is not a sound, only a few words of text\n", false},
        {"missing.wav", {}, false},
    };
    TServiciiStatie servicii;
    servicii.CompleteazaImplicite(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nume);
        const QString fisier = dir.filePath(QLatin1String(c.nume));
        if (!c.continut.isEmpty()) {
            QFile f(fisier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.continut);
        }
        QString eroare;
        EXPECT_EQ(servicii.Sunet->Deschide(fisier, eroare), c.deschis);
        EXPECT_EQ(eroare.isEmpty(), c.deschis) << eroare.toStdString();
    }
}

} // namespace
} // namespace zr
