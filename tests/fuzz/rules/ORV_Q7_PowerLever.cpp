// The throttle quadrant: no value callbacks. A press or drag on the guide
// returns 0 and sends 0x100A1 once, with the throttle for the pointer's
// height on the face as the host holds it (H, 119 without an image record):
// 16383 at the top row and above, 0 at y = H and below, (H - y) x 16383 / H
// truncated between. A face of no height sends nothing.
#include <cstdint>

#include "module_host.h"
#include "orv_q7_power_lever.h"

using namespace orv_q7_power_lever;

namespace {

std::string throttleSent(const PointerPosition& at, const std::vector<fuzz::SentKeyEvent>& sent)
{
    const ImageSize* size = backgroundSize(&quadrantFace.header);
    const int64_t H = size ? size->height : 119;
    if (H <= 0) return sent.empty() ? "" : "a face of no height sends a throttle value";
    if (sent.size() != 1) return "a press sends " + std::to_string(sent.size()) + " throttle values";
    const int64_t y = at.y;
    // Exact: the quotient stays below 2^14, far from the next whole number.
    const int64_t expected = y <= 0 ? 16383 : y >= H ? 0 : (H - y) * 16383 / H;
    if (sent[0].value == expected) return "";
    return "y " + std::to_string(y) + " on a face " + std::to_string(H) + " high sends " +
           std::to_string(sent[0].value) + ", documented " + std::to_string(expected);
}

} // namespace

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .clicks    = {{.callback        = throttleFromPointer,
                       .result          = 0,
                       .fewestKeyEvents = 0,
                       .mostKeyEvents   = 1,
                       .after           = throttleSent}},
        .keyEvents = {{.event = 0x100A1, .lowest = 0, .highest = 16383}},
    };
    return rules;
}
