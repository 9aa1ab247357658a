// What the tests of a module loaded as a shared library share: the list of
// bitmaps the artwork build drew for it, and the mouse areas a version 610
// gauge registers when it is installed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gauge_module.h"

struct DrawnBitmap {
    uint32_t id           = 0;
    int      width        = 0;
    int      height       = 0;
    uint32_t bitsPerPixel = 0;
};

// The rows of `folder`/bitmaps.txt ("<hex id> <width> <height> <bits per
// pixel>"), in file order; lines that do not read as a row are left out.
std::vector<DrawnBitmap> drawnBitmaps(const std::string& folder);

// Installs the gauge on a stand-in host that only records the list install
// hands over, and kills it again. `imports` is the module's own ImportTable;
// afterwards it holds no table and the root no image record, as before.
// Returns the registered list, or null when install registered none.
MouseArea* areasRegisteredByInstall(GaugeHeader* gauge, GaugeImportEntry* imports);
