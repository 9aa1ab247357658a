// The bench's variable store: the simulator variables the gauges read, by
// token, and the friendly names a person may use for them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace bench {

struct VariableName {
    const char* name;
    uint32_t token;
    const char* meaning; // unit and range as the gauges read them
};

// Every friendly name, in token order; some tokens have a second name.
std::span<const VariableName> variableNames();

// The token named by a friendly name (any case, '-' or '_') or a decimal
// number; false for anything else.
bool tokenOf(std::string_view nameOrNumber, uint32_t& token);

// The first friendly name of a token, or an empty string.
std::string nameOf(uint32_t token);

// Values by token; a token never set reads 0.
class Variables {
public:
    double get(uint32_t token) const;
    void set(uint32_t token, double value);

private:
    static constexpr uint32_t directTokens = 1024;
    std::array<double, directTokens> direct_{};
    std::map<uint32_t, double> others_;
};

} // namespace bench
