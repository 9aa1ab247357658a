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

// Input quoted for a message: in double quotes, control characters escaped,
// cut to a readable length.
std::string quoted(std::string_view text);

} // namespace bench
