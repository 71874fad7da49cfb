#include "station/PortScaner.h"

#include "platform/Exceptions.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace zr {

QStringList ListaPorturiSeriale(const QStringList& APorturiSuplimentare) {
    QStringList r;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        r.append(p.systemLocation());
    for (const QString& p : APorturiSuplimentare) {
        const QString t = p.trimmed();
        if (!t.isEmpty() && !r.contains(t))
            r.append(t);
    }
    return r;
}

TPortScaner::TPortScaner(std::function<void(const QString&)> ALaCod, QObject* AParent, int AReincercareMs)
    : QObject(AParent), FLaCod(std::move(ALaCod)) {
    QObject::connect(&FPort, &QSerialPort::readyRead, this, [this] { Citeste(); });
    QObject::connect(&FPort, &QSerialPort::errorOccurred, this,
                     [this](QSerialPort::SerialPortError e) { LaEroare(e); });
    FReincercare.setInterval(AReincercareMs);
    QObject::connect(&FReincercare, &QTimer::timeout, this, [this] { Reincearca(); });
    // A device whose path went away (an unplugged adapter, a udev link removed) may say nothing
    // on the open port.
    FVerificare.setInterval(AReincercareMs);
    QObject::connect(&FVerificare, &QTimer::timeout, this, [this] {
        if (FPort.isOpen() && !QFileInfo::exists(FCale))
            LaEroare(QSerialPort::ResourceError);
    });
}

TPortScaner::~TPortScaner() {
    Inchide();
}

void TPortScaner::DeschideSiUrmareste(const QString& ACale) {
    try {
        Deschide(ACale);
    } catch (const EInOutError&) {
        FReincercare.start();
        if (LaSchimbareStare)
            LaSchimbareStare(false);
    }
}

void TPortScaner::LaEroare(QSerialPort::SerialPortError AEroare) {
    // Only these mean the device went away; a line that refuses a modem setting still reads.
    const bool pierdut = AEroare == QSerialPort::ResourceError || AEroare == QSerialPort::ReadError ||
                         AEroare == QSerialPort::DeviceNotFoundError;
    if (!pierdut || !FPort.isOpen())
        return;
    FPort.clearError();
    // Closed later: the port is still inside its own signal.
    QTimer::singleShot(0, this, [this] {
        if (!FPort.isOpen())
            return;
        FPort.close();
        FAsamblor.Goleste();
        FVerificare.stop();
        FReincercare.start();
        if (LaSchimbareStare)
            LaSchimbareStare(false);
    });
}

void TPortScaner::Reincearca() {
    try {
        Deschide(FCale);
    } catch (const EInOutError&) {
        FReincercare.start();
        return;
    }
    if (LaSchimbareStare)
        LaSchimbareStare(true);
}

void TPortScaner::Deschide(const QString& ACale) {
    Inchide();
    FReincercare.stop();
    FCale = ACale;
    FPort.setPortName(ACale);
    FPort.setBaudRate(QSerialPort::Baud9600);
    FPort.setDataBits(QSerialPort::Data8);
    FPort.setParity(QSerialPort::NoParity);
    FPort.setStopBits(QSerialPort::OneStop);
    FPort.setFlowControl(QSerialPort::NoFlowControl);
    FPort.setReadBufferSize(8192);
    if (!FPort.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("The scanner port %1 cannot be opened: %2").arg(ACale, FPort.errorString()));
    // A pseudo-terminal or a USB adapter without modem lines refuses these; the scanner then
    // powers itself and the codes still arrive.
    FPort.setDataTerminalReady(true);
    FPort.setRequestToSend(true);
    FPort.clearError();
    FVerificare.start();
}

void TPortScaner::Inchide() {
    FReincercare.stop();
    FVerificare.stop();
    if (FPort.isOpen())
        FPort.close();
    FAsamblor.Goleste();
}

void TPortScaner::Citeste() {
    const QStringList coduri = FAsamblor.Adauga(FPort.readAll());
    for (const QString& c : coduri) {
        if (FLaCod)
            FLaCod(c);
    }
}

} // namespace zr
