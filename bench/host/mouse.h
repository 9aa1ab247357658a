// The host's side of the mouse rules (mouse.cpp): a gauge's mouse areas and
// the pointer's press, drag, release and repeat while held. Not part of the
// API.
#pragma once

#include "host.h"

namespace bench::detail {

void readMouseAreas(Instance& instance, MouseArea* list);
// The child areas read, as the API lists them.
std::vector<AreaInfo> areasOf(const Instance& instance);
int areaAt(const Instance& instance, int x, int y);
bool pointerPress(Host& host, Instance& instance, int x, int y);
bool pointerMove(Host& host, int x, int y);
void pointerRelease(Host& host);
void pointerRepeat(Host& host);

} // namespace bench::detail
