// Feeds arbitrary bytes to the module reader and both report formats. Any
// crash, sanitizer report, or a report that neither reads nor names a
// failure, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "format.h"
#include "inspect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const gau::Bytes bytes(data, size);
    const gau::ModuleReport report = gau::inspectModule(bytes, "fuzz.gau");
    const std::string text = gau::textReport(report);
    const std::string json = gau::jsonReport(report);
    if (text.empty() || json.empty()) std::abort();
    const gau::PeImage image = gau::PeImage::parse(bytes);
    for (const gau::BitmapInfo& b : report.bitmaps) {
        std::string why;
        (void)gau::bitmapPicture(image, b.id, why);
    }
    return 0;
}
