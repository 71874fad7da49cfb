#pragma once

// What the station makes of raw scanner input before a code reaches the scan road: keys of a
// keyboard-wedge scanner, bytes of a serial scanner, and a badge being typed into the edit.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace zr {

// The character a wedge key adds to the collected code, or a null QChar. Digits and the keys
// "+", ",", "-", "." are told by the key's native scan code (the top-row key gives its digit
// whatever the layout or Shift), letters by the Qt key (lower case, upper while Shift is held).
// A native code of 0 (no native event, as offscreen) falls back on the Qt key. Keys of the
// numeric keypad add nothing.
QChar CaracterTastaCititor(int AKey, bool AShift, quint32 ANativeScanCode, bool AKeypad = false);

// True for a code that begins a badge ("USER", any case) and is longer than 8 characters: the
// edit then hides its text, so a badge being typed cannot be read on the screen.
bool TextBadgeDeAscuns(const QString& AText);

// Whether a code asks for log-off ("LOGOFF"/"LOGOUT") or shut-down ("SHUTDOWN") at its start,
// in any case; characters behind the word do not matter, characters before it do.
bool EsteCodLogoff(const QString& ACod);
bool EsteCodOprire(const QString& ACod);

// Splits the bytes of a serial scanner into codes. A code ends at CR LF, and also at a bare CR
// or LF (scanners set up for either), a CR LF split across two reads counting once. Codes are
// trimmed; empty ones are dropped. A line longer than kLungimeMaxima is thrown away whole, so a
// line that never ends cannot grow without bound.
class TAsamblorLinii {
public:
    static constexpr int kLungimeMaxima = 4096;
    QStringList Adauga(const QByteArray& ABytes);
    void Goleste();

private:
    QByteArray FLinie;
    bool FDupaCR = false;
    bool FPreaLunga = false;
};

} // namespace zr
