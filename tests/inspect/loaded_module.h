// The report of a native module (.so) as a host meets it: loaded, its
// records walked, its install routine run against a stand-in host.
#pragma once

#include <string>

#include "report.h"

// `bitmapFolder` is where the artwork build drew the module's bitmaps
// (bitmaps.txt and one .bmp per bitmap). Sets `error` when the library
// cannot be loaded.
gau::ModuleReport loadedModule(const std::string& library, const std::string& bitmapFolder, std::string& error);
