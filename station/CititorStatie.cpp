/*
 * Turns raw scanner input into code characters and complete codes, and recognises the codes with a
 * special meaning by their first word. Wedge keys are translated one at a time without any state,
 * while serial bytes pass through an assembler that carries an unfinished line and its two flags
 * from one read to the next. The prefix tests work on a collected code from either source.
 */
#include "station/CititorStatie.h"

#include "platform/AsciiText.h"

#include <Qt>

namespace zr {

namespace {

// X11 and Wayland key codes (evdev code + 8) of the main block's digit row and punctuation.
QChar caracterDinCodNativ(quint32 ACod) {
    // Codes 10 to 18 are the digits 1 to 9, so 12 gives '3'; zero follows the nine on the row and
    // has its own case.
    if (ACod >= 10 && ACod <= 18)
        return QChar(u'1' + static_cast<char16_t>(ACod - 10));
    switch (ACod) {
    case 19:
        return u'0';
    case 20:
        return u'-';
    case 21:
        return u'+'; // the "=+" key
    case 59:
        return u',';
    case 60:
        return u'.';
    default:
        return QChar();
    }
}

QChar caracterDinTastaQt(int AKey) {
    // Qt gives the digit and letter keys their ASCII values, so the key value is already the
    // character.
    if (AKey >= Qt::Key_0 && AKey <= Qt::Key_9)
        return QChar(static_cast<char16_t>(AKey));
    switch (AKey) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return u'+';
    case Qt::Key_Comma:
        return u',';
    case Qt::Key_Minus:
        return u'-';
    case Qt::Key_Period:
        return u'.';
    default:
        return QChar();
    }
}

bool incepeCu(const QString& ACod, QLatin1String ACuvant) {
    // A code shorter than the word yields a shorter left part and so never matches.
    return asciiUpper(ACod.left(ACuvant.size())) == ACuvant;
}

} // namespace

QChar CaracterTastaCititor(int AKey, bool AShift, quint32 ANativeScanCode, bool AKeypad) {
    if (AKeypad)
        return QChar();
    if (AKey >= Qt::Key_A && AKey <= Qt::Key_Z) {
        const auto c = static_cast<char16_t>(AKey);
        return AShift ? QChar(c) : QChar(static_cast<char16_t>(c - u'A' + u'a'));
    }
    if (ANativeScanCode != 0)
        return caracterDinCodNativ(ANativeScanCode);
    return caracterDinTastaQt(AKey);
}

bool TextBadgeDeAscuns(const QString& AText) {
    return AText.size() > 8 && incepeCu(AText, QLatin1String("USER"));
}

bool EsteCodLogoff(const QString& ACod) {
    return incepeCu(ACod, QLatin1String("LOGOFF")) || incepeCu(ACod, QLatin1String("LOGOUT"));
}

bool EsteCodOprire(const QString& ACod) {
    return incepeCu(ACod, QLatin1String("SHUTDOWN"));
}

QStringList TAsamblorLinii::Adauga(const QByteArray& ABytes) {
    QStringList linii;
    auto incheie = [&] {
        if (!FPreaLunga) {
            const QString cod = QString::fromLatin1(FLinie).trimmed();
            if (!cod.isEmpty())
                linii.append(cod);
        }
        FLinie.clear();
        FPreaLunga = false;
    };
    for (const char b : ABytes) {
        const bool dupaCR = FDupaCR;
        FDupaCR = b == '\r';
        if (b == '\r') {
            incheie();
        } else if (b == '\n') {
            // The LF of a CR LF ends nothing, since its CR already did, even when that CR came in
            // the previous read.
            if (!dupaCR)
                incheie();
        } else if (FLinie.size() >= kLungimeMaxima) {
            // With 4096 bytes held, the next one discards the line; the flag then swallows the
            // rest up to the line end, where incheie clears it.
            FPreaLunga = true;
            FLinie.clear();
        } else if (!FPreaLunga) {
            FLinie.append(b);
        }
    }
    return linii;
}

void TAsamblorLinii::Goleste() {
    FLinie.clear();
    FDupaCR = false;
    FPreaLunga = false;
}

} // namespace zr
