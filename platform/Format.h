#pragma once

#include "platform/RegionalSettings.h"

#include <QString>
#include <QVariantList>

namespace zr {

// The platform's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with index, width
// and precision given as digits or "*" (taken from the arguments), and the types
//   d  integer (precision = least digits)       u  unsigned integer      x  hexadecimal, upper case
//   e  scientific, precision = significant digits (15), "E+003" exponent
//   f  fixed (2 decimals)   g  general (15 digits)   n  fixed with thousand separators (2)
//   m  money, as n (2)      s  text (precision = most characters)         p  as x, 8 digits
// and "%%" for a percent sign. Floats use the regional decimal and thousand separators.
//
// It never raises and never reads outside its arguments, because formats come from translation
// files. Defined results instead of errors:
//   - a malformed placeholder (no type, unknown type, width or precision above 4096) is copied as
//     it stands, the "%" included;
//   - a placeholder whose argument is missing is copied as it stands (the argument count still
//     advances, so the ones after it keep their places);
//   - an argument of another kind than the type asks for is written in its plain text form
//     (width and "-" apply, precision does not); integers are accepted where a float is asked.
QString Format(const QString& format, const QVariantList& args);
QString Format(const QString& format, const QVariantList& args, const RegionalSettings& settings);

// The placeholders of a format as argument slots: which argument index each well-formed
// placeholder takes and whether it wants an integer, a float or a text. Two formats that give
// the same set can be used with the same arguments; a translated message whose placeholders
// differ from its Romanian original's is not used.
bool SameFormatPlaceholders(const QString& a, const QString& b);

} // namespace zr
