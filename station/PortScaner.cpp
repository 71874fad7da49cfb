#include "station/PortScaner.h"

#include "platform/Exceptions.h"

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

TPortScaner::TPortScaner(std::function<void(const QString&)> ALaCod, QObject* AParent)
    : QObject(AParent), FLaCod(std::move(ALaCod)) {
    QObject::connect(&FPort, &QSerialPort::readyRead, this, [this] { Citeste(); });
}

TPortScaner::~TPortScaner() {
    Inchide();
}

void TPortScaner::Deschide(const QString& ACale) {
    Inchide();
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
}

void TPortScaner::Inchide() {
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
