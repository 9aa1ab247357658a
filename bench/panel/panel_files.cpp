/*
 * Finds files held in memory by names that may differ in case and in the slash they use.
 * nameInside first reduces a name to its parts inside the folder, then GivenFiles::find compares
 * those parts with the stored names. What find returns is the stored spelling, and read needs
 * exactly that, as it looks the name up without any matching.
 */
#include "panel_files.h"

#include <algorithm>

#include "error.h"
#include "words.h"

namespace bench {
namespace {

// A name's parts between '/' or '\', without empty and "." parts.
std::vector<std::string_view> partsOf(std::string_view name)
{
    std::vector<std::string_view> parts;
    // A name holding a '\' is split at '\' alone, so "a\b/c" has the parts "a" and "b/c".
    for (std::string_view part : splitAt(name, name.find('\\') != std::string_view::npos ? '\\' : '/'))
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

bool sameParts(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (!sameWord(a[k], b[k])) return false;
    return true;
}

} // namespace

std::string nameInside(std::string_view name)
{
    if (name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':')) return {};
    std::vector<std::string_view> parts;
    for (size_t at = 0; at <= name.size();) {
        const size_t end = std::min(name.find_first_of("/\\", at), name.size());
        const std::string_view part = name.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") parts.push_back(part);
        else if (parts.empty()) return {};
        else parts.pop_back();
    }
    std::string inside;
    for (const std::string_view part : parts) inside.append(inside.empty() ? "" : "/").append(part);
    return inside;
}

void GivenFiles::add(std::string name, std::vector<uint8_t> bytes) { files_[std::move(name)] = std::move(bytes); }

std::string GivenFiles::find(std::string_view name) const
{
    const std::string inside = nameInside(name);
    const std::vector<std::string_view> wanted = partsOf(inside);
    if (wanted.empty()) return {};
    for (const auto& [given, bytes] : files_)
        if (sameParts(partsOf(given), wanted)) return given;
    // Whole names have had their turn in a loop of their own, so a match by last part cannot win
    // over an exact one that comes later in the map.
    for (const auto& [given, bytes] : files_) {
        const std::vector<std::string_view> parts = partsOf(given);
        if (parts.size() == 1 && sameWord(parts[0], wanted.back())) return given;
    }
    return {};
}

std::vector<uint8_t> GivenFiles::read(const std::string& found) const
{
    auto it = files_.find(found);
    if (it == files_.end()) throw Error(quoted(found) + " is not among the files given");
    return it->second;
}

} // namespace bench
