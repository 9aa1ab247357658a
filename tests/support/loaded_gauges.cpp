/*
 * Reads the artwork's bitmap list, and captures the mouse areas a gauge hands over by running its
 * install and kill against quiet services with two entries replaced by functions that use
 * file-level variables.
 */
#include "loaded_gauges.h"

#include <fstream>
#include <sstream>

#include "quiet_services.h"

namespace {

MouseArea* registered = nullptr;
ImageRecord image = {.size = {1, 1}};
void GAUGE_API installElements(ElementHeader* root, uint32_t) { elementAs<StaticImage>(root)->image = &image; }
void GAUGE_API installAreas(MouseArea* list, GaugeHeader*, ImageSize*) { registered = list; }

} // namespace

std::vector<DrawnBitmap> drawnBitmaps(const std::string& folder)
{
    std::ifstream list(folder + "/bitmaps.txt");
    std::vector<DrawnBitmap> bitmaps;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream row(line);
        std::string id;
        DrawnBitmap b;
        if (!(row >> id >> b.width >> b.height >> b.bitsPerPixel)) continue;
        // Base 16 takes the id with or without 0x: 1A and 0x1A are both 26.
        b.id = static_cast<uint32_t>(std::stoul(id, nullptr, 16));
        bitmaps.push_back(b);
    }
    return bitmaps;
}

MouseArea* areasRegisteredByInstall(GaugeHeader* gauge, GaugeImportEntry* imports)
{
    PanelServices table = quietServices();
    table.elementsInstall   = installElements;
    table.mouseAreasInstall = installAreas;
    imports[0].services = &table;
    // Cleared so that an earlier gauge's list cannot be returned.
    registered = nullptr;
    gauge->routines.install(0);
    gauge->routines.kill();
    // `table` is local, so the module must not keep its address after return.
    imports[0].services = nullptr;
    if (gauge->elements && gauge->elements[0]) elementAs<StaticImage>(gauge->elements[0])->image = nullptr;
    return registered;
}
