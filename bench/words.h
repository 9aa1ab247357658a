// Small pieces of text handling shared by the panel configuration, the
// scenario and the command line: strict numbers, trimming, splitting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "error.h" // quoted(), for the messages of the readers

namespace bench {

std::string_view trimmed(std::string_view s);
std::vector<std::string_view> splitAt(std::string_view s, char separator);
std::vector<std::string_view> words(std::string_view s); // split at spaces and tabs
bool sameWord(std::string_view a, std::string_view b);  // ignoring case

// The whole text must be the number. Doubles also read nan, inf, -inf.
bool readInt(std::string_view s, int& value);
bool readUnsigned(std::string_view s, uint32_t& value); // decimal, or hexadecimal after 0x
bool readDouble(std::string_view s, double& value);

// Shortest text that reads back as the same double ("nan", "inf", "-inf" too).
std::string numberText(double value);

// 0x followed by upper-case hexadecimal digits, without leading zeros.
inline std::string hexText(uint32_t value)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", value);
    return b;
}

} // namespace bench
