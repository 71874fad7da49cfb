#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace zr {

// The one place where numbers are read from text. Rules: decimal digits only, an optional
// leading "+" or "-", no blanks anywhere, no hexadecimal, no thousands separators.
// Floats take one decimal separator (given, never the process locale) and an optional
// exponent "e"/"E" with optional sign; "inf" and "nan" are not numbers.
std::optional<qint64> readInt64(QStringView text);
std::optional<int> readInt32(QStringView text);
std::optional<double> readFloat(QStringView text, QChar decimalSeparator);

// As above, raising EConvertError with the text in the message when it is no number.
int textToInt(QStringView text);
qint64 textToInt64(QStringView text);
double textToFloat(QStringView text, QChar decimalSeparator);

// Shortest text that reads back to the same double, with the given decimal separator
// and no exponent for ordinary magnitudes.
QString floatToText(double value, QChar decimalSeparator);

} // namespace zr
