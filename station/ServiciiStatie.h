#pragma once

// What the station asks of the machine and of the worker, each behind an interface so that the
// tests put fakes in place: the OK sound, powering the computer off, starting the program again,
// printing a document, and the dialogs (messages, confirmations, the defect kind, the delay).
#include "foundation/DefinitiiGeneraleZR.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace zr {

class ClientDataSet;

class IServiciuSunet {
public:
    virtual ~IServiciuSunet() = default;
    // Opens the sound file; false with the error text when it cannot be played.
    virtual bool Deschide(const QString& AFisier, QString& AEroare) = 0;
    // Plays the opened sound without waiting for its end; errors are swallowed.
    virtual void Reda() = 0;
};

class IServiciuPutere {
public:
    virtual ~IServiciuPutere() = default;
    // Powers the computer off without asking anybody; true when the system accepted.
    virtual bool OprireCalculator() = 0;
};

class IServiciuRepornire {
public:
    virtual ~IServiciuRepornire() = default;
    // Starts the program's own executable again, detached.
    virtual bool Reporneste() = 0;
};

class IServiciuTiparire {
public:
    virtual ~IServiciuTiparire() = default;
    // Prints a document picture as the label printer does; raises on a printer failure.
    virtual void Tipareste(const QByteArray& AStream, int AIndexDoc, int ANrBucati, ClientDataSet* ATexteSup,
                           const QString& APrinter) = 0;
};

// The answer of the defect dialog.
struct TCerereDefect {
    bool CuText = false;      // the message group is shown
    bool RamaPermisa = true;  // "Toc sau Cercevea" can be chosen
    bool ProfilPermis = true; // "Profil" can be chosen
    QStringList TextePredefinite;
};

class IServiciuDialog {
public:
    virtual ~IServiciuDialog() = default;
    virtual void Mesaj(const QString& AText) = 0;
    virtual void Eroare(const QString& AText) = 0;
    // OK and Cancel, Cancel the default; true for OK.
    virtual bool Confirma(const QString& AText, TMsgDlgType ATip) = 0;
    // The delay before connecting, counted down in seconds (closable at once).
    virtual void PornireIntarziata(int ASecunde) = 0;
    // Always answers: the kind and text the worker left in the dialog.
    virtual void InfoDefect(const TCerereDefect& ACerere, TTipDefect& ATip, QString& AText) = 0;
};

// The services of a station; empty members get the real ones.
struct TServiciiStatie {
    std::shared_ptr<IServiciuSunet> Sunet;
    std::shared_ptr<IServiciuPutere> Putere;
    std::shared_ptr<IServiciuRepornire> Repornire;
    std::shared_ptr<IServiciuTiparire> Tiparire;
    std::shared_ptr<IServiciuDialog> Dialog;
    // The length of a minute of the automatic log-off and the wedge's silence (milliseconds).
    int MinutMs = 60000;
    int LinisteCititorMs = 100;
    // How often an absent database server is tried again and a lost scanner port reopened.
    int ReconectareMs = 4000;
    // Ports the system does not list (pseudo-terminals, udev links), offered after its own.
    QStringList PorturiSuplimentare;

    // Fills the empty members with the machine's services; dialogs get AParent.
    void CompleteazaImplicite(QWidget* AParent);
};

} // namespace zr
