#pragma once

class QKeyEvent;

namespace zr {

// The hidden SQL console's chord: Ctrl+Alt+Shift+keypad minus, then at once
// Ctrl+Alt+Shift+Insert. Pressing the modifiers themselves is holding the chord, not a key
// between its halves; any other key breaks it.
class TAcordConsola {
public:
    // True when this key completes the chord.
    bool Apasa(int AKey, bool ACtrlAltShift, bool AKeypad);
    bool Apasa(const QKeyEvent& AEvent);

private:
    bool FArmat = false;
};

} // namespace zr
