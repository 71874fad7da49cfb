#pragma once

// The station part of the station computer's settings: which child windows are shown, the
// ports, printers, sound, extra texts, counter options and language. Read at start-up and
// written back at close under the station's registry key of the current user.
#include <QString>
#include <QStringList>

#include <array>

namespace zr {

class Registry;

// Kinds of automatic labels and counters as stored (integers).
struct TSetariStatie {
    int PrevTrackBarPosImg = 100;
    int EtichetaTextAuto = 0; // 0..3
    QString PrinterPort;      // label-printer port, empty: none
    bool EticImprImplicita = false;
    QString InputPort;           // the scanner port's list text; empty: keyboard
    QString PorturiSuplimentare; // serial devices the system does not list, comma separated
    QString TexteSupHex;
    QString FisierSunetOK;
    QString CaleFisierBarcodeTXT;
    bool Document = true;
    std::array<QString, 3> PrinterDoc;
    QString PrintDocXAuto; // "", "1", "2", "3"
    bool Img1 = true;
    bool Img2 = true;
    bool Tabel = true;
    bool TabelCamp = true;
    bool TabelTermFer = false;
    bool Tabel3Acc = false;
    bool TabelBuffer = true;
    int BufferNrPost = 0;
    QString BufferStatie;
    bool Text = true;
    bool SetareText = false;
    QString PrefixSetareText;
    bool FerRamase = true;
    bool Urmarire = true;
    bool Centralizator = false;
    bool CentrComenzi = true;
    bool TabelContorCitiri = false;
    bool WndCode = false;
    bool VerifSiPostSecLaContorCitiri = false;
    bool VerifPerStatieLaContorCitiri = false;
    int TipTotalCitiri = 0;                          // 0 number, 1 labour hours, 2 labour price
    QString CoefMulAfisCitiri = QStringLiteral("1"); // stored with "." as decimal point
    bool DoiUtilizatoriSimultan = false;
    QString Lang;                 // ASCII language name; empty: none chosen
    int UrmarireOferteWidth = -1; // -1: not stored

    // Missing values keep the defaults above. False when the key cannot be read.
    bool Citeste(Registry& AReg);
    // Raises EWriteError when the key cannot be written.
    void Scrie(Registry& AReg) const;
    // Reads / writes under the station's key of the current user.
    static TSetariStatie CitesteDinRegistru();
    void ScrieInRegistru() const;
};

// The document printed after each reading: 0 for an empty or unknown list text, else 1..3.
int PrintDocXAutoDinText(const QString& AText);
// The counter kind of a stored integer; anything but 1 and 2 is 0 (number of readings).
int TipTotalCitiriValid(int AValoare);

// The counter multiplier: one reading for the counter caption, the edit and the stored value,
// so what the station shows is what it writes back. A stored text uses "." as decimal point;
// the edit shows and reads the regional separator. Text that is no number gives 1.
double CoefMulDinTextStocat(const QString& AText);
QString CoefMulInTextAfisat(double AValoare);
double CoefMulDinTextAfisat(const QString& AText);
QString CoefMulInTextStocat(double AValoare);
// Whether the edit may hold this text (empty while typing, or a number in the local format).
bool CoefMulTextAcceptat(const QString& AText);

// The index of a stored list text in a list, 0 when it is not there (a scanner port that no
// longer exists selects the keyboard).
int IndexLista(const QStringList& AItems, const QString& AText);

} // namespace zr
