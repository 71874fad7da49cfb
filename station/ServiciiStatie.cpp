/*
 * Supplies the station's default services: sound, power-off, restart, label printing and dialogs.
 * Each is a small class behind an interface, built on Qt, D-Bus or the program's own forms.
 * CompleteazaImplicite puts them only into the slots the caller left empty, so replacements passed
 * in beforehand stay in use. Failures of sound, power-off and restart come back as return values,
 * while the dialogs block until they are closed.
 */
#include "station/ServiciiStatie.h"

#include "foundation/print/FunctiiSimpleZROrvellPrint.h"
#include "station/EditareMemoDefect.h"
#include "station/IntarzierePornire.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace zr {

namespace {

class SunetQt : public IServiciuSunet {
    static constexpr int kMsIncarcare = 5000;

public:
    // Returns only once the file's verdict is known or kMsIncarcare has passed. A file still
    // loading after those 5 seconds without an error is accepted. A missing path is refused before
    // the current player is touched, so an earlier sound stays loaded.
    bool Deschide(const QString& AFisier, QString& AEroare) override {
        if (!QFileInfo(AFisier).isFile()) {
            AEroare = QStringLiteral("File not found: ") + AFisier;
            return false;
        }
        // Qt's GStreamer backend crashes on creation where GStreamer's base plugins are missing;
        // the FFmpeg one needs nothing beside Qt.
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        FIesire = std::make_unique<QAudioOutput>();
        FPlayer = std::make_unique<QMediaPlayer>();
        FPlayer->setAudioOutput(FIesire.get());
        FPlayer->setSource(QUrl::fromLocalFile(AFisier));
        // The file loads in the background: its verdict comes after setSource has returned.
        if (FPlayer->mediaStatus() == QMediaPlayer::LoadingMedia &&
            FPlayer->error() == QMediaPlayer::NoError) {
            // Other events are still handled during this wait. The loop is the context of the
            // timer and of both connections, so they end with it and cannot fire into a dead
            // object.
            QEventLoop bucla;
            QTimer::singleShot(kMsIncarcare, &bucla, &QEventLoop::quit);
            QObject::connect(FPlayer.get(), &QMediaPlayer::mediaStatusChanged, &bucla,
                             [&bucla](QMediaPlayer::MediaStatus AStare) {
                                 if (AStare != QMediaPlayer::LoadingMedia)
                                     bucla.quit();
                             });
            QObject::connect(FPlayer.get(), &QMediaPlayer::errorOccurred, &bucla, &QEventLoop::quit);
            bucla.exec();
        }
        if (FPlayer->error() != QMediaPlayer::NoError ||
            FPlayer->mediaStatus() == QMediaPlayer::InvalidMedia) {
            // The text is copied before the player that holds it is destroyed.
            AEroare = FPlayer->errorString();
            if (AEroare.isEmpty())
                AEroare = QStringLiteral("Unsupported sound file: ") + AFisier;
            FPlayer.reset();
            FIesire.reset();
            return false;
        }
        return true;
    }
    // Stopping first makes a sound that is still playing start again from the beginning. After a
    // failed load there is no player and the call does nothing.
    void Reda() override {
        if (!FPlayer)
            return;
        FPlayer->stop();
        FPlayer->play();
    }

private:
    // Declared before the player so that it is destroyed after it; the player holds a plain
    // pointer to this output.
    std::unique_ptr<QAudioOutput> FIesire;
    std::unique_ptr<QMediaPlayer> FPlayer;
};

// logind's PowerOff without interaction: what "power off, forced" is on this platform.
class PutereLogind : public IServiciuPutere {
public:
    bool OprireCalculator() override {
        QDBusInterface m(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        if (!m.isValid())
            return false;
        // False means no interactive authorization, so a refusal comes back as an error reply
        // instead of a password prompt. A normal reply says only that the request was accepted.
        const QDBusMessage r = m.call(QStringLiteral("PowerOff"), false);
        return r.type() == QDBusMessage::ReplyMessage;
    }
};

class RepornireProces : public IServiciuRepornire {
public:
    // Starts a second, independent process without passing on the command-line arguments; the
    // current process is not ended here.
    bool Reporneste() override {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
};

class TiparireEticheta : public IServiciuTiparire {
public:
    void Tipareste(const QByteArray& AStream, int AIndexDoc, int ANrBucati, ClientDataSet* ATexteSup,
                   const QString& APrinter) override {
        TiparesteEticheta(AStream, AIndexDoc, ANrBucati, ATexteSup, APrinter);
    }
};

class DialogWidgets : public IServiciuDialog {
public:
    explicit DialogWidgets(QWidget* AParinte) : FParinte(AParinte) {}
    void Mesaj(const QString& AText) override { QMessageBox::information(FParinte, QString(), AText); }
    void Eroare(const QString& AText) override { QMessageBox::critical(FParinte, QString(), AText); }
    // Types other than the three tested get the question icon. Cancel is the default button, so a
    // bare Enter, like Escape, gives false.
    bool Confirma(const QString& AText, TMsgDlgType ATip) override {
        QMessageBox b(FParinte);
        b.setIcon(ATip == mtError         ? QMessageBox::Critical
                  : ATip == mtWarning     ? QMessageBox::Warning
                  : ATip == mtInformation ? QMessageBox::Information
                                          : QMessageBox::Question);
        b.setText(AText);
        b.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        b.setDefaultButton(QMessageBox::Cancel);
        return b.exec() == QMessageBox::Ok;
    }
    void PornireIntarziata(int ASecunde) override {
        TFormIntarzierePornire f(FParinte);
        f.iSecundeAsteptare = ASecunde;
        f.exec();
    }
    // The type and text are copied back however the form was closed, because the result of exec is
    // not looked at.
    void InfoDefect(const TCerereDefect& ACerere, TTipDefect& ATip, QString& AText) override {
        TFormEditareMemoDefect f(FParinte);
        f.Pregateste(ACerere);
        f.exec();
        ATip = f.Tip();
        AText = f.Text();
    }

private:
    // Becomes null if the parent window is destroyed first; later dialogs then open without a
    // parent.
    QPointer<QWidget> FParinte;
};

} // namespace

// Calling it again changes nothing, since filled slots are skipped. AParent matters only when the
// default dialog service is created.
void TServiciiStatie::CompleteazaImplicite(QWidget* AParent) {
    if (!Sunet)
        Sunet = std::make_shared<SunetQt>();
    if (!Putere)
        Putere = std::make_shared<PutereLogind>();
    if (!Repornire)
        Repornire = std::make_shared<RepornireProces>();
    if (!Tiparire)
        Tiparire = std::make_shared<TiparireEticheta>();
    if (!Dialog)
        Dialog = std::make_shared<DialogWidgets>(AParent);
}

} // namespace zr
