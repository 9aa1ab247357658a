// The rows the measuring programs print for scripts/bench to gather into one
// table: tab-separated, one measurement per line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace perf {

struct Row {
    std::string what;
    std::string measured;
    std::string reference = "";
    std::string target    = "";
    std::string verdict   = ""; // "met", "MISSED" or ""
};

inline void print(const Row& row)
{
    std::printf("%s\t%s\t%s\t%s\t%s\n", row.what.c_str(), row.measured.c_str(), row.reference.c_str(),
                row.target.c_str(), row.verdict.c_str());
    std::fflush(stdout);
}

inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// 1234567 as "1,234,567".
inline std::string grouped(uint64_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A figure with `decimals` places.
inline std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace perf
