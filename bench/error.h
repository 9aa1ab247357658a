// What the bench throws when it cannot do what it was asked: a message a
// person can act on, naming the module, bitmap, file or line concerned.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text from the user's input, made fit for a message: in double quotes,
// every byte outside printable ASCII shown as \xNN (so no escape sequence
// reaches the terminal), and cut after some 60 characters, a longer text
// ending in `..." (N bytes)`.
std::string quoted(std::string_view text);

// A name from the command line or a file (a file's path), whole and without
// quotes, each byte outside printable ASCII shown as \xNN as quoted() does.
std::string escaped(std::string_view name);

} // namespace bench
