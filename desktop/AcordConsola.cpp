/*
 * A single flag carries the chord from one key press to the next: keypad minus sets it, and the
 * next key that is not a modifier uses it up.
 */
#include "desktop/AcordConsola.h"

#include <QKeyEvent>

namespace zr {

bool TAcordConsola::Apasa(int AKey, bool ACtrlAltShift, bool AKeypad) {
    switch (AKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    default:
        break;
    }
    // FArmat must be read before the next line overwrites it; Insert clears it, so a second Insert
    // returns false.
    const bool complet = FArmat && ACtrlAltShift && AKey == Qt::Key_Insert;
    FArmat = ACtrlAltShift && AKeypad && AKey == Qt::Key_Minus;
    return complet;
}

bool TAcordConsola::Apasa(const QKeyEvent& AEvent) {
    const Qt::KeyboardModifiers toate = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    return Apasa(AEvent.key(), (AEvent.modifiers() & toate) == toate,
                 AEvent.modifiers().testFlag(Qt::KeypadModifier));
}

} // namespace zr
