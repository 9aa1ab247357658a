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

struct PicturesWritten {
    std::vector<std::string> lines;      // one per file written or per picture that could not be
    bool                     all = true; // every picture was written
};

// Writes the pictures of one module into `folder` (created if missing).
// File names are built from the module's file name and the gauge names with
// every character outside [A-Za-z0-9._-] replaced, so a name from the file
// can never reach outside the folder. Each picture is written under a
// temporary name in the folder and renamed into place when whole, so a
// failed write leaves an earlier picture of the same name as it was. A
// picture that would be one of `inputs` (the files being inspected, through
// any path or link) is refused and not drawn.
PicturesWritten writePictures(const ModuleReport& report, Bytes file, const std::string& folder,
                              const std::vector<std::string>& inputs = {});

// The name a picture file gets for `text`.
std::string safeFileName(const std::string& text);

} // namespace gau
