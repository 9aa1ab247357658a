// A strict JSON syntax check for the reports: true when `text` is exactly one
// JSON value (RFC 8259), with valid escapes and UTF-8.
#pragma once

#include <cctype>
#include <string>

namespace test_image {

// Parses by recursive descent, building nothing. The helpers share one cursor, `at`: value picks a
// rule from the first character, calls itself for nested values, and string, digits and literal
// move the cursor past what they accept. The cursor is not put back after a failure, so a false
// result ends the whole check. Empty text and text left over after the outermost value are false
// too.
inline bool isJson(const std::string& text)
{
    size_t at = 0;
    auto space = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    };
    auto literal = [&](const char* word) {
        const std::string w = word;
        // compare stops at the end of the text, so a cut-off "tru" is just unequal. It would throw
        // if `at` were past the end, which value has already ruled out.
        if (text.compare(at, w.size(), w) != 0) return false;
        at += w.size();
        return true;
    };
    auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > start;
    };
    auto string = [&] {
        if (at >= text.size() || text[at] != '"') return false;
        for (++at; at < text.size(); ++at) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '"') return ++at, true;
            if (c < 0x20) return false;
            // An escape leaves `at` on its last character, because the loop's own ++at takes the
            // next step.
            if (c == '\\') {
                if (++at >= text.size()) return false;
                const char e = text[at];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k) {
                        if (++at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
                    }
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return false;
                }
            } else if (c >= 0x80) {
                // The lead byte sets the length: 0xC3 gives 2, so one continuation byte must
                // follow. A stray continuation byte, 0xC0, 0xC1 and 0xF5 upwards give 0.
                const int length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
                if (length == 0) return false;
                for (int k = 1; k < length; ++k) {
                    if (++at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return false;
                }
            }
        }
        return false;
    };
    auto value = [&](auto&& self, int depth) -> bool {
        // Bounds the recursion and so the stack: the outermost value has depth 0, so 201 nested
        // brackets pass and a 202nd fails.
        if (depth > 200) return false;
        space();
        if (at >= text.size()) return false;
        const char c = text[at];
        if (c == '{' || c == '[') {
            const char end = c == '{' ? '}' : ']';
            ++at;
            space();
            // Empty containers must end here, since the loop demands a member on every round. So
            // "[1,]" fails: after the comma, value meets ']' and finds no digits.
            if (at < text.size() && text[at] == end) return ++at, true;
            for (;;) {
                if (c == '{') {
                    space();
                    if (!string()) return false;
                    space();
                    if (at >= text.size() || text[at++] != ':') return false;
                }
                if (!self(self, depth + 1)) return false;
                space();
                if (at >= text.size()) return false;
                if (text[at] == ',') {
                    ++at;
                    continue;
                }
                if (text[at] == end) return ++at, true;
                return false;
            }
        }
        if (c == '"') return string();
        if (c == 't') return literal("true");
        if (c == 'f') return literal("false");
        if (c == 'n') return literal("null");
        if (c == '-') ++at;
        // A leading zero stands alone: in "01" the 1 is left over and fails the check later.
        if (at < text.size() && text[at] == '0') ++at;
        else if (!digits()) return false;
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!digits()) return false;
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
            if (!digits()) return false;
        }
        return true;
    };
    if (!value(value, 0)) return false;
    space();
    return at == text.size();
}

} // namespace test_image
