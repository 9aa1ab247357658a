// Pictures of what a module holds, as PNG files:
//   <module>-bitmaps.png        every bitmap resource, see-through pixels over a checker;
//   <module>-<gauge>-areas.png  the gauge's background with each child mouse area
//                               outlined and labelled (row, what it sends, cursor).
#pragma once

#include <string>
#include <vector>

#include "pe_image.h"
#include "report.h"

namespace gau {

// Writes the pictures of one module into `folder` (created if missing).
// File names are built from the module's file name and the gauge names with
// every character outside [A-Za-z0-9._-] replaced, so a name from the file
// can never reach outside the folder. Returns one line per file written or
// per picture that could not be made.
std::vector<std::string> writePictures(const ModuleReport& report, Bytes file, const std::string& folder);

// The name a picture file gets for `text`.
std::string safeFileName(const std::string& text);

} // namespace gau
