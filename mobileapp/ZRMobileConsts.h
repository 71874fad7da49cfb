#pragma once

// The hand-held app's small shared rules: the menu options the server sends, and the fill of an
// answer strip for the server's colour code.
#include <QString>

#include <bitset>
#include <cstdint>

namespace zr {

using TOptionSet = std::bitset<16>;

// "1,4,5," -> bits 1, 4 and 5. Empty pieces are skipped; a piece that is not an integer raises
// EConvertError; values whose low byte is above 15 are ignored.
TOptionSet TextToOptionSet(const QString& AText);

// ARGB fill for the server's colour code: 0 green, 1 aqua, 3 white, anything else red.
std::uint32_t MessageColor(int ACod);
inline constexpr std::uint32_t kCuloareAlba = 0xFFFFFFFFu;
inline constexpr std::uint32_t kCuloareVerde = 0xFF008000u;

} // namespace zr
