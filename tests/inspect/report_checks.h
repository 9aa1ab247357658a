// What the reader's tests ask of a report: the reader on a file built here,
// a problem found by part of its text, and problems printed as they read.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "inspect.h"

namespace gau {

inline void PrintTo(const Problem& p, std::ostream* out) { *out << rankName(p.rank) << ": " << p.text; }

} // namespace gau

namespace report_checks {

inline gau::ModuleReport inspect(const std::vector<uint8_t>& file) { return gau::inspectModule(file, "test.gau"); }

// The rank of the first problem whose text holds `part`, or nothing.
inline std::optional<gau::Rank> rankOf(const std::vector<gau::Problem>& problems, const std::string& part)
{
    for (const gau::Problem& p : problems) {
        if (p.text.find(part) != std::string::npos) return p.rank;
    }
    return std::nullopt;
}

inline bool anyHolds(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& t : texts) {
        if (t.find(part) != std::string::npos) return true;
    }
    return false;
}

} // namespace report_checks
