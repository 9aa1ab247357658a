/*
 * Turns text from a user into pieces, numbers and flags, and turns bytes and doubles back into
 * text that can be printed. The splitting functions return views into the caller's characters, so
 * that text must outlive them. The readers report failure through their bool result and accept
 * nothing around the number, not even a space, so callers trim first. Bytes bound for messages
 * pass through one helper that leaves only printable ASCII.
 */
#include "words.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Empty fields are kept, so positions stay meaningful: "a, ,b" at ',' gives "a", "" and "b", and
// an empty text gives one empty part.
std::vector<std::string_view> splitAt(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t at = s.find(separator, start);
        parts.push_back(trimmed(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Runs of blanks count as one separator, so no word is empty. A line feed does not separate; text
// is expected line by line.
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> result;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
        if (i > start) result.push_back(s.substr(start, i - start));
    }
    return result;
}

bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, independent of the locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool readInt(std::string_view s, int& value)
{
    // from_chars takes no leading plus, so it is dropped here.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Text after the number is refused, but by then value has been written: "12x" returns false
    // and leaves 12.
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool readUnsigned(std::string_view s, uint32_t& value)
{
    int base = 10;
    // A bare "0x" stays decimal, stops at the x and is refused.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool readDouble(std::string_view s, double& value)
{
    if (sameWord(s, "nan")) {
        value = __builtin_nan("");
        return true;
    }
    if (sameWord(s, "inf") || sameWord(s, "+inf")) {
        value = __builtin_inf();
        return true;
    }
    if (sameWord(s, "-inf")) {
        value = -__builtin_inf();
        return true;
    }
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
#if defined(__wasm__)
    // The wasm32 libc++ has no floating-point from_chars. strtod (correctly
    // rounded in the WASI C library) reads the same decimal numbers once
    // everything it reads beyond them (spaces, a sign of +, hexadecimal,
    // words) is turned away first.
    if (s.empty() || s[0] == '+') return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
    // strtod needs a terminating zero, which a view does not promise.
    const std::string copy(s);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && value - value == 0;
#else
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The difference is NaN for an infinity or NaN, which refuses spellings from_chars knows but
    // the words above do not, such as "infinity".
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && value - value == 0;
#endif
}

namespace {

// A byte of a message: itself when printable ASCII, else \xNN.
std::string shown(unsigned char c)
{
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", c);
    return escape;
}

} // namespace

std::string quoted(std::string_view text)
{
    constexpr size_t readable = 60; // characters of the text shown at most
    std::string q = "\"";
    size_t count = 0;
    for (; count < text.size(); ++count) {
        const std::string piece = shown(static_cast<unsigned char>(text[count]));
        // The opening quote is not counted, and an escape is never cut: after 58 plain characters
        // a \x0A would make 62, so the loop stops.
        if (q.size() - 1 + piece.size() > readable) break;
        q += piece;
    }
    q += '"';
    if (count < text.size()) q += "... (" + std::to_string(text.size()) + " bytes)";
    return q;
}

std::string escaped(std::string_view name)
{
    std::string e;
    // The cast keeps a byte such as 0xE9 from turning negative where char is signed.
    for (const char c : name) e += shown(static_cast<unsigned char>(c));
    return e;
}

std::string numberText(double value)
{
    if (value != value) return "nan";
    // NaN is already gone, so only infinities fail this test.
    if (value - value != 0) return value > 0 ? "inf" : "-inf";
    char b[64];
    auto [end, ec] = std::to_chars(b, b + sizeof b, value);
    return ec == std::errc() ? std::string(b, end) : "0";
}

} // namespace bench
