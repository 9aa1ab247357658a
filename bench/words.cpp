#include "words.h"

#include <charconv>

namespace bench {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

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
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool readInt(std::string_view s, int& value)
{
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool readUnsigned(std::string_view s, uint32_t& value)
{
    int base = 10;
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
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && value - value == 0;
}

std::string quoted(std::string_view text)
{
    // Control characters escaped so that nothing read reaches a terminal as
    // a command; long input cut to what a message line can show (80
    // characters between the quotes, escapes counted as written).
    constexpr size_t shown = 80;
    static const char digits[] = "0123456789abcdef";
    std::string q = "\"";
    size_t i = 0;
    for (; i < text.size() && q.size() <= shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            q += "\\x";
            q += digits[c >> 4];
            q += digits[c & 0xF];
        } else {
            q += char(c);
        }
    }
    q += '"';
    if (i < text.size()) q += " (cut, " + std::to_string(text.size()) + " bytes in all)";
    return q;
}

std::string numberText(double value)
{
    if (value != value) return "nan";
    if (value - value != 0) return value > 0 ? "inf" : "-inf";
    char b[64];
    auto [end, ec] = std::to_chars(b, b + sizeof b, value);
    return ec == std::errc() ? std::string(b, end) : "0";
}

} // namespace bench
