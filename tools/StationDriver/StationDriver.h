#pragma once

// A station without a window: the business core of one station, an operator logged in by
// badge, and codes handled as the station's main window handles them, each answered with
// the big message as one line of text. Lets the scan road run from a terminal, a script or a
// benchmark before (and beside) the station program.
#include "tracking/DataModuleOrvellClient.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace zr {

struct TOptiuniDriverPost {
    int NrPost = 0;                 // 0: the station number stored for the station computer
    QString Badge;                  // empty: nobody logged in at start
    TOptiuniCoreOrvell OptiuniCore; // the program name defaults to the station program's
    // Empty: the station's own settings (the workplace and location default to the computer's
    // name; "Barcode.txt" is not written).
    QString Statie, Locatie, CaleFisierBarcodeTXT;
};

// What one code did, as the driver prints it.
struct TRezultatCod {
    QString Culoare;     // "green", "blue", "red", "white", "neutral" or "hidden"
    QString Text;        // line breaks turned into " / "
    QStringList Apeluri; // what the callbacks would have shown or printed, in order
    bool Badge = false;  // an operator's badge: logged in, never echoed
    bool Oprire = false; // "SHUTDOWN": the end of the input
};

// The colour names of the big message's codes; any other code is the neutral panel colour.
QString NumeCuloareMesaj(int AOutColor);

class TDriverPost {
public:
    // Creates the core and its station and logs the badge in; EDoNotSendException with the
    // start-up messages when the database cannot be reached, and the core's own errors
    // (operator not allowed here, badge unknown) as they come.
    explicit TDriverPost(const TOptiuniDriverPost& AOptiuni);
    ~TDriverPost();
    TDriverPost(const TDriverPost&) = delete;
    TDriverPost& operator=(const TDriverPost&) = delete;

    // One code, as the station's main window handles it: badge, log-off, shut-down, then the
    // core's dispatch. An error is answered in red for this code only; a lost connection is
    // opened again at the next code.
    TRezultatCod ProceseazaCitire(const QString& ACod);

    TDataModuleOrvellClient& Core() { return *FCore; }
    // Start-up messages the core collected (already empty when it connected cleanly).
    const QStringList& MesajeStart() const { return FMesaje; }

private:
    void ConecteazaSloturile();
    QString DescriereElement();
    void NoteazaDocument(int ANumar);
    void Noteaza(const QString& AText) { FApeluri.append(AText); }

    QStringList FMesaje;
    QStringList FApeluri;
    std::unique_ptr<TDataModuleOrvellClient> FCore;
};

// Reads codes one a line from AIn (blank lines skipped, CR LF accepted) until the end or
// "SHUTDOWN", and writes for each "> code" (a badge is not echoed), the callbacks' lines
// ("  * ...") and the big message "<colour> <text>". Returns the number of codes handled.
int RuleazaCitiri(TDriverPost& ADriver, QTextStream& AIn, QTextStream& AOut);

// Writes the database connection of the station computer into the registry, as the station's
// settings page does; the password comes from the caller, never from a command line.
void ScrieSetariConexiune(const QString& AServerType, const QString& AHost, int APort, const QString& AUser,
                          const QString& APassword, const QString& ADatabase);

// Writes the station number of the station computer, where the core reads it at creation.
void ScrieNrPost(int ANrPost);

} // namespace zr
