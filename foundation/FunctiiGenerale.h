#pragma once

#include "foundation/QKDefs.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>

class QIODevice;
class QPaintDevice;

namespace zr {

class IniFile;

// ---- Waits between retries
// The file functions wait before trying again; tests install a function that does not sleep.
using FunctieAsteptare = void (*)(int milliseconds);
// Installs the wait function (nullptr restores the real sleep) and returns the previous one.
FunctieAsteptare SetFunctieAsteptare(FunctieAsteptare f);
void Asteapta(int milliseconds);

// ---- Files and folders
// Copies the file, replacing the destination atomically; false on any error.
bool CopiazaFisier(const QString& sursa, const QString& destinatie);
// Makes a read-only file writable again (the only file attribute that blocks changes here).
void StergeAtributeFisier(const QString& fisier);
// Deletes the file (a symbolic link itself, never its target); a missing file is no error.
// Raises EInOutError "File '<name>' can not be deleted.\r\nError code <errno>".
void StergeFisier(const QString& fisier);
// Deletes every file of the folder and, recursively, every sub-folder; with cuFolder also
// the folder itself. Symbolic links inside are deleted as links, never followed. Raises
// EInvalidPath for an empty path or the file-system root.
void StergeFolder(const QString& folder, bool cuFolder);
// The absolute path StergeFolder works on; raises EInvalidPath for an empty path or one that
// is (or links to) the file-system root.
QString VerificaFolderDeSters(const QString& folder);
QString NumeFisierFaraExtensie(const QString& cale);
// The text before the last "/" or "\" followed by that separator ("/" stays "/", "\" stays
// "\"), or up to and with a last ":" followed by "\"; empty when there is none.
QString CaleFisier(const QString& cale);
QString NumeFisierDinCale(const QString& cale);
QString ExtensieFaraPunct(const QString& text);
// The uncompressed first entry of the ZIP in `zip`; empty for an empty input or an archive
// without entries. Raises EZipError for data that is no ZIP or an entry past the size cap.
QByteArray DezarhiveazaPrimulFisierZip(const QByteArray& zip);
// The first entry of the ZIP in `zip`, or nothing for an empty input or an archive without
// entries. Raises EZipError as above.
std::optional<QByteArray> DeschidePrimulFisierZip(const QByteArray& zip);
// The ini file loaded with up to 12 attempts, a random wait of 300-599 ms between them;
// the last attempt's error reaches the caller.
std::unique_ptr<IniFile> CreeazaMemIniFile(const QString& numeFisier);

// ---- Text files
// Writes the text in the ANSI code page at the device's position; nothing for an empty text.
void ScrieTextInStream(const QString& text, QIODevice& stream);
// Writes (or appends) the text in the ANSI code page. Up to 4 openings, 1000 ms apart;
// a file larger than maxim (> 0) bytes is emptied first. Raises EFCreateError/EWriteError.
void ScrieTextInFisier(const QString& text, const QString& numeFisier, bool adauga, qint64 maxim);
// The rest of the device decoded as UTF-8; a byte-order mark stays as U+FEFF.
QString CitesteTextDinStream(QIODevice& stream);
// The file read whole as UTF-8 when it exists or trebuieSaExiste is set (then a missing or
// unreadable file raises EFOpenError); otherwise empty.
QString CitesteTextDinFisier(const QString& numeFisier, bool trebuieSaExiste);

// ---- Numbers (regional decimal separator; readers never raise)
double TextInReal(const QString& text, double implicit);
double TextInRealPunct(const QString& text);
double TextInRealPunctImplicit(const QString& text, double implicit);
// Up to 15 significant digits, the regional decimal separator replaced by `separator`.
QString RealInTextCuSeparator(QChar separator, double valoare);
// The default for an empty text; otherwise the integer, raising EConvertError when it is none.
int TextInIntregImplicit(const QString& text, int implicit);
bool EsteIntreg(const QString& text);
bool EsteReal(const QString& text);
void OrdoneazaCrescator(int& a, int& b);
// Halves to the even neighbour; 0 for NaN, infinities and values outside the 64-bit range.
qint64 RotunjireSigura(double valoare);
qint64 RotunjireSiguraSingle(float valoare);
// Rounded to a multiple of 10^exponent, halves away from zero.
double RotunjireLaZecimale(int exponent, double valoare);
// Rounded to exponent-1, then to exponent; ERangeError outside -36..37.
double RotunjireDubla(int exponent, double valoare);
// To one decimal, then to a whole number (halves to even each time); 0 when out of range.
qint64 RotunjireInDouaTrepte(double valoare);
// Truncated toward zero, except that a value less than about 5e-11 short of a whole number
// (in magnitude) gives that number; exact integers give themselves. 0 for NaN/out of range.
qint64 TruncCuToleranta(double valoare);
void DescompuneVersiune(int versiune, TQKVersion& ver);
void VersiuneDinText(const QString& text, TQKVersion& ver);

// ---- Texts, arrays and lists
bool TextInArray(const QString& text, const QStringList& array, bool caseSensitive, bool trim);
int IndexInArray(const QString& text, const QStringList& array, bool caseSensitive, bool trim);
bool IntregInArray(int valoare, const QList<int>& array);
QString StergeCaracter(const QString& text, QChar c);
void InlocuiesteCaractereControl(QString& text, QChar c);
QString ListaInTextCuVirgula(const QStringList& lista);
QList<int> TextInArrayIntregi(const QString& text, const QString& separator);
QString ArrayIntregiInText(const QList<int>& array, const QString& separator);
QString OctetiInText(const QByteArray& octeti);
QByteArray TextInOcteti(const QString& text);
bool OctetiEgali(const QByteArray& a, const QByteArray& b);
bool TexteEgaleFaraCR(const QString& a, const QString& b);
QString TextUnicodeInHex(const QString& text);
// Raises EConvertError for an odd number of byte pairs or a character that is no hex digit.
QString TextDinHexUnicode(const QString& hex);
QByteArray XorCuCheie(const QByteArray& octeti, const QString& cheie);
// Parts between delimiters (a part starting with a double quote is taken whole up to the
// closing quote, "" inside standing for one quote).
QStringList ImparteTextInLista(const QString& text, QChar delimitator, bool faraGoale, bool faraTrim);
// The items joined by CR LF, without a final line break.
QString TextFaraUltimulRand(const QStringList& lista);
bool ExistaInLista(const QString& text, const QStringList& lista,
                   Qt::CaseSensitivity cs = Qt::CaseInsensitive);
bool TextInLista(const QString& text, const QString& textLista, bool trimmed);
// The lines of the text (CR LF, LF or CR), without an empty last line after a final break.
QStringList ListaDinText(const QString& text);
bool ContineLitere(const QString& text);
// 0-based position of `cautat` in `text` ignoring case and accents, or -1; lungime gets the
// length of the matched part of `text`.
int PozitieTextFaraDiacritice(const QString& text, const QString& cautat, bool laInceput, int& lungime);
// Cleared to use the plain case-insensitive search instead.
extern std::atomic<bool> CautareFaraDiacriticePermisa;
// The text without accents (normalisation form D, marks dropped). Raises EConvertError
// "Invalid Unicode (<char>) in string at position <n>" for an unpaired surrogate.
QString EliminaDiacritice(const QString& text);
// "yyyyMMddhhmmsszzz" of the moment (an invalid one means now), two letters a-y, a digit 0-8.
QString TimestampUnic(const QDateTime& moment = QDateTime());
template <class T> void ElibereazaSiAnuleaza(T*& obiect) {
    T* o = obiect;
    obiect = nullptr;
    delete o;
}

// ---- SQL text
QString DataOraSQL(bool cuGhilimele, const QDateTime& dataOra);
QString DataSQL(const QDateTime& dataOra);
// Null QVariant for "NULL", int 0 for year 0, else a QDateTime; EConvertError when impossible.
QVariant DataOraDinTextSQL(const QString& text);
void AdaugaConditieAND(QString& conditie, const QString& conditieNoua);
QString CombinaConditiiAND(const QString& a, const QString& b);

// ---- XML attribute texts
bool BooleanDinTextXML(const QString& text, bool implicit);
int IntregDinTextXML(const QString& text, int implicit);
qint64 Int64DinTextXML(const QString& text);
double RealDinTextXML(const QString& text, double implicit);
// Day 0 (1899-12-30) for year 0; EConvertError for an impossible date or time.
QDateTime DataOraDinTextXML(const QString& text);

// ---- System
// Linux has no version resources: all four are 0 except for the running program, whose
// version is the application version "major.minor.release.build".
void VersiuneFisier(const QString& numeFisier, int& major, int& minor, int& build, int& release);
void VersiuneExe(TQKVersion& ver);
QString NumeCalculator();
// Resident memory of the process in bytes; 0 when it cannot be read.
qint64 MemorieFolosita();
int RezolutieOrizontalaDC(const QPaintDevice& device);

} // namespace zr
