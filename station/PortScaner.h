#pragma once

// A barcode scanner on a serial line: 9600 baud, 8 data bits, no parity, one stop bit, DTR and
// RTS on, no flow control; each code a line.
#include "station/CititorStatie.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <functional>

namespace zr {

// The ports offered for the scanner: the system's serial ports (device paths), then the extra
// ones named in the settings that the system does not list (pseudo-terminals, udev links).
QStringList ListaPorturiSeriale(const QStringList& APorturiSuplimentare);

class TPortScaner : public QObject {
public:
    explicit TPortScaner(std::function<void(const QString&)> ALaCod, QObject* AParent = nullptr);
    ~TPortScaner() override;

    // Opens the device path; raises EInOutError naming the port when it cannot.
    void Deschide(const QString& ACale);
    void Inchide();
    bool Deschis() const { return FPort.isOpen(); }
    const QString& Cale() const { return FCale; }

private:
    void Citeste();
    std::function<void(const QString&)> FLaCod;
    QSerialPort FPort;
    TAsamblorLinii FAsamblor;
    QString FCale;
};

} // namespace zr
