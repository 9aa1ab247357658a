/*
 * Resolves a typed name or number to a simulator variable's token, turns a token back into a name,
 * and stores values under those tokens. One constant table serves both directions and is searched
 * from the top, so its row order decides which name comes back for a token listed twice. The value
 * store does not consult the table: a number without a friendly name can be set and read like a
 * named one.
 */
#include "variables.h"

#include "sim_events.h"

#include <charconv>

namespace bench {
namespace {

// clang-format off
constexpr VariableName names[] = {
    {"panel_lights",         tokens::panelLights,      "panel lights: 0 off (day look), anything else on (night look)"},
    {"lights",               tokens::panelLights,      "the same as panel_lights"},
    {"airspeed",             tokens::airspeed,         "airspeed, knots"},
    {"vertical_speed",       tokens::verticalSpeed,    "vertical speed, 1/256 m/s (256 is 1 m/s)"},
    {"altitude",             tokens::altitude,         "altitude, metres when units is 2, feet otherwise"},
    {"altimeter_setting",    tokens::altimeterSetting, "altimeter pressure setting, inches of mercury (29.92 standard)"},
    {"heading",              tokens::heading,          "heading, degrees 0 to 360"},
    {"throttle",             tokens::throttle,         "throttle lever: 0 closed, 16384 the top of the knob (the gauge sends at most 16383)"},
    {"second_lever",         tokens::secondLever,      "second engine-control lever, 0 to 16384"},
    {"magneto_lever",        tokens::magnetoLever,     "the magneto switch's own binding (not shown)"},
    {"carb_heat",            tokens::carbHeat,         "carburettor heat: 0 off, 1 on"},
    {"units",                tokens::units,            "unit setting: 2 means altitude in metres, anything else feet"},
    {"rpm",                  tokens::rpm,              "engine speed, revolutions per minute"},
    {"magneto2",             tokens::magnetoTwo,       "magneto 2: 0 off, 1 on"},
    {"magneto1",             tokens::magnetoOne,       "magneto 1: 0 off, 1 on"},
    {"starter",              tokens::starter,          "starter: 0 off, 1 engaged"},
    {"oil_temperature",      tokens::oilTemperature,   "oil temperature, degrees Rankine (518.67 is 15 C)"},
    {"radiator_temperature", tokens::waterTemperature, "radiator water temperature, degrees Rankine"},
    {"water_temperature",    tokens::waterTemperature, "the same as radiator_temperature"},
    {"oil_pressure",         tokens::oilPressure,      "oil pressure, pounds-force per square foot"},
    {"fuel_pressure",        tokens::fuelPressure,     "fuel pressure, pounds-force per square foot"},
};
// clang-format on

char folded(char c)
{
    if (c == '-') return '_';
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Folding both sides lets "Carb-Heat" match "carb_heat"; the lengths must agree first, so
// "magneto" does not match "magneto1".
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

} // namespace

std::span<const VariableName> variableNames() { return names; }

bool tokenOf(std::string_view nameOrNumber, uint32_t& token)
{
    // Names are tried before numbers, and token is written only on success, so the caller's value
    // survives a failed lookup.
    for (const VariableName& n : names) {
        if (sameName(n.name, nameOrNumber)) {
            token = n.token;
            return true;
        }
    }
    const char* end = nameOrNumber.data() + nameOrNumber.size();
    uint32_t number = 0;
    auto [ptr, ec] = std::from_chars(nameOrNumber.data(), end, number);
    // The number must fill the whole text: "12x" stops short of the end, "-1" does not parse as
    // unsigned, and 4294967296 does not fit 32 bits, so these give false.
    if (nameOrNumber.empty() || ec != std::errc() || ptr != end) return false;
    token = number;
    return true;
}

std::string nameOf(uint32_t token)
{
    // The first match wins: a token with two rows gives "panel_lights", not "lights".
    for (const VariableName& n : names)
        if (n.token == token) return n.name;
    return {};
}

double Variables::get(uint32_t token) const
{
    if (token < directTokens) return direct_[token];
    auto found = others_.find(token);
    return found != others_.end() ? found->second : 0.0;
}

void Variables::set(uint32_t token, double value)
{
    // Tokens 0 to 1023 index the array; 1024 and up take a map entry each.
    if (token < directTokens)
        direct_[token] = value;
    else
        others_[token] = value;
}

} // namespace bench
