// What every reader of an outside file promises, checked by the input
// fuzzers: a bad input is refused with the bench's Error, whose message
// starts with the file's name and, where the reader goes by lines, a line
// the text has ("<file>:<line>: <what is wrong>"). Anything else (another
// exception, a crash, a message that names no place) is a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace inputs {

[[noreturn]] inline void finding(const std::string& what)
{
    std::fprintf(stderr, "\n==fuzz== %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Lines as the readers count them: one more than the line breaks.
// Lines end at LF, CR LF or a CR alone (the panel reader counts them so).
inline int lineCount(std::string_view text)
{
    int lines = 1;
    for (size_t k = 0; k < text.size(); ++k)
        lines += text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'));
    return lines;
}

// "<file>:<line>: <text>" with a line of the text, or, where `lineOptional`,
// "<file>: <text>".
inline void checkMessage(const std::string& message, const std::string& file, int lines, bool lineOptional = false)
{
    auto bad = [&](const char* why) { finding("error message " + std::string(why) + ": \"" + message + "\""); };
    if (message.compare(0, file.size() + 1, file + ":") != 0) bad("does not start with the file's name");
    size_t at = file.size() + 1;
    if (at < message.size() && message[at] == ' ') {
        if (!lineOptional) bad("names no line");
    } else {
        long line = 0;
        size_t digits = 0;
        auto digitAt = [&](size_t k) { return k < message.size() && message[k] >= '0' && message[k] <= '9'; };
        while (digitAt(at + digits) && digits < 9) {
            line = line * 10 + (message[at + digits] - '0');
            ++digits;
        }
        if (digits == 0 || line < 1 || line > lines) bad("names a line the text does not have");
        at += digits;
        if (message.compare(at, 2, ": ") != 0) bad("has no ': ' after the line");
        ++at;
    }
    if (message.size() <= at + 1) bad("says nothing after the place");
}

} // namespace inputs
