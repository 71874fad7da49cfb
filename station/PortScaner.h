#pragma once

// A barcode scanner on a serial line: 9600 baud, 8 data bits, no parity, one stop bit, DTR and
// RTS on, no flow control; each code a line.
#include "station/CititorStatie.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace zr {

// The ports offered for the scanner: the system's serial ports (device paths), then the extra
// ones named in the settings that the system does not list (pseudo-terminals, udev links).
QStringList ListaPorturiSeriale(const QStringList& APorturiSuplimentare);

// A scanner that is unplugged (the port reports an error or the device is gone) is closed and
// tried again every AReincercareMs until it opens; LaSchimbareStare hears of the loss and of
// the return.
class TPortScaner : public QObject {
public:
    explicit TPortScaner(std::function<void(const QString&)> ALaCod, QObject* AParent = nullptr,
                         int AReincercareMs = 4000);
    ~TPortScaner() override;

    // Opens the device path; raises EInOutError naming the port when it cannot.
    void Deschide(const QString& ACale);
    // Opens the device path, or, when it cannot, reports the loss and keeps trying.
    void DeschideSiUrmareste(const QString& ACale);
    void Inchide();
    bool Deschis() const { return FPort.isOpen(); }
    const QString& Cale() const { return FCale; }
    // Closed after a failure and waiting to be reopened.
    bool InAsteptare() const { return FReincercare.isActive(); }

    std::function<void(bool AFunctioneaza)> LaSchimbareStare;

private:
    void Citeste();
    void LaEroare(QSerialPort::SerialPortError AEroare);
    void Reincearca();
    std::function<void(const QString&)> FLaCod;
    QSerialPort FPort;
    TAsamblorLinii FAsamblor;
    QString FCale;
    QTimer FReincercare;
    QTimer FVerificare;
};

} // namespace zr
