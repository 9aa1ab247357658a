// What the bench throws when it cannot do what it was asked: a message a
// person can act on, naming the module, bitmap, file or line concerned.
#pragma once

#include <stdexcept>
#include <string>

namespace bench {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace bench
