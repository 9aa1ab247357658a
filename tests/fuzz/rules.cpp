// The building blocks of the modules' rules (module_host.h), shared by the
// module fuzzers and the pointer storm.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "module_host.h"

namespace fuzz {

// Seventeen significant digits are enough to tell any two finite doubles apart; the bit pattern
// adds what decimal text can lose, such as which not-a-number it is.
std::string describe(double value)
{
    // The longest number takes 24 characters and the bits part 26, so 50 plus the terminator fit.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (bits 0x%016llX)", value,
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
    return text;
}

bool sameValue(double a, double b)
{
    // A not-a-number compares unequal even to itself, so it is settled before the == below.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 is true, so only the sign bit separates them.
    return a == b && std::signbit(a) == std::signbit(b);
}

// The slot matters only for sliders and sprites. A slot that is not matched there falls back to
// axisX, and an unknown kind reads as 0.
double bindingValue(ElementHeader* element, int slot)
{
    switch (element->kind) {
    case needleKind: return elementAs<Needle>(element)->source.value;
    case iconKind: return elementAs<Icon>(element)->source.value;
    case stringKind: return elementAs<StringElement>(element)->sources[0].value;
    case sliderKind: {
        Slider* s = elementAs<Slider>(element);
        return slot == axisYSlot ? s->axisY.source.value : s->axisX.source.value;
    }
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(element);
        return slot == axisAngleSlot ? s->axisAngle.source.value
             : slot == axisYSlot     ? s->axisY.source.value
                                     : s->axisX.source.value;
    }
    default: return 0;
    }
}

ResultRule within(double lowest, double highest)
{
    return [=](ElementHeader*, double result) -> std::string {
        // Both ends pass. The finite test still matters when a bound is itself infinite.
        if (std::isfinite(result) && result >= lowest && result <= highest) return "";
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, "%.17g .. %.17g", lowest, highest);
        return "result " + describe(result) + " is not a finite number within " + bounds;
    };
}

ResultRule wholeWithin(double lowest, double highest)
{
    return [=](ElementHeader* element, double result) -> std::string {
        // The range goes first, so trunc sees only finite values: within 0..359, 12.5 fails here
        // as not whole and 360 as out of range.
        std::string problem = within(lowest, highest)(element, result);
        if (problem.empty() && result != std::trunc(result)) problem = "result " + describe(result) + " is not whole";
        return problem;
    };
}

ResultRule equals(std::function<double(ElementHeader*)> formula)
{
    return [formula = std::move(formula)](ElementHeader* element, double result) -> std::string {
        // The formula runs at check time, so one that reads module state sees it as the callback
        // left it.
        const double expected = formula(element);
        if (sameValue(result, expected)) return "";
        return "result " + describe(result) + ", documented " + describe(expected);
    };
}

ResultRule both(ResultRule first, ResultRule second)
{
    return [=](ElementHeader* element, double result) -> std::string {
        std::string problem = first(element, result);
        // The second rule runs only if the first passes, so the first problem is the one reported.
        return problem.empty() ? second(element, result) : problem;
    };
}

std::string textOf(ElementHeader* element)
{
    if (element->kind != stringKind) return "";
    StringElement* s = elementAs<StringElement>(element);
    if (s->textBuffer == nullptr) return "";
    // An unterminated text comes back one character longer than the field.
    return std::string(s->textBuffer, strnlen(s->textBuffer, s->characterCount + 1));
}

} // namespace fuzz
