// Drawing of the compass's and the deviation indicator's bitmaps; art.cpp
// lists them.
#pragma once

#include "art.h"

namespace heading_card_art {

// The compass face: 276 x 295, the bowl, the card's pivot and the course
// ring's centre all on (138, 138), taken as the middle of that pixel.
constexpr int faceWidth = 276;
constexpr int faceHeight = 295;
constexpr art::Point faceCentre = {138.5, 138.5};
constexpr double maskRadius = 126.5;

void compassBackground(cairo_t* cr);
void bowl(cairo_t* cr, bool night);
void compassCard(cairo_t* cr);
void bezel(cairo_t* cr, bool night);
void courseRing(cairo_t* cr);
void ringWindow(cairo_t* cr);
void modelPlate(cairo_t* cr);

// The deviation indicator: 300 x 90.
constexpr int bodyWidth = 300;
constexpr int bodyHeight = 90;

void indicatorBody(cairo_t* cr);
void nightOverlay(cairo_t* cr);
void solidBar(cairo_t* cr, art::Colour colour);

} // namespace heading_card_art
