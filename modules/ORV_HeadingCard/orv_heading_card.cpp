// The module's two gauges, the compass first.
#include "orv_heading_card.h"

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage =
    linkageOf(&orv_heading_card::compassGauge.header, &orv_heading_card::indicatorGauge.header);
}
