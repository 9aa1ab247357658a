// The host's side of the element rules: installing a gauge's elements and
// the update pass (update.cpp), the drawing pass (plot.cpp) and its kept
// pictures of steady layers (layer_cache.cpp). Not part of the API.
#pragma once

#include "host.h"

namespace bench::detail {

void installElements(Instance& instance);
void releaseElements(Instance& instance);
// Hands the instance's records (the root's image record, the text buffers)
// to the module's elements.
void attachRecords(Instance& instance);
void updateElements(Instance& instance);
void plotElements(Instance& instance, const Surface& surface);
// One element of the drawing pass (plot.cpp): whether it is drawn at all, the
// bitmap an icon shows, the element as a layer of the API (bench.h), and the
// element drawn.
bool plotted(const ElementState& s);
const Bitmap* iconBitmap(const Instance& instance, const ElementState& s);
Layer layerOf(const Instance& instance, const ElementState& s);
void plotElement(const Instance& instance, const ElementState& s, const Surface& surface);
// The drawing pass with runs of unchanged layers drawn from kept pictures
// (layer_cache.cpp); false when the gauge does not lie wholly on the target.
bool plotThroughCache(Instance& instance, const Surface& surface);
// The layers drawn, in order, and the plain drawing pass of them at the
// instance's placement (plot.cpp).
std::vector<Layer> layersOf(const Instance& instance);
void drawLayers(const Instance& instance, Image& picture);
// The text listing of the instance: header, element tree, mouse areas (listing.cpp).
std::string describeInstance(const Instance& instance);
// Calls the instance's draw routine onto the picture, its top-left corner at the origin.
void drawInstance(Instance& instance, Image& picture, int originX, int originY);

} // namespace bench::detail
