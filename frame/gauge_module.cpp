#include "gauge_module.h"

extern "C" {
GAUGE_EXPORT constinit GaugeImportEntry ImportTable[2] = {
    {.groupId = 0xF, .services = nullptr},
    {.groupId = 0x0, .services = nullptr}, // end of table
};
}

void GAUGE_API moduleInit() {}
void GAUGE_API moduleDeinit() {}

#if defined(_WIN32)
// The DLL entry hook: nothing to do for any reason.
extern "C" int __stdcall DllMain(void* /*instance*/, uint32_t /*reason*/, void* /*reserved*/) { return 1; }
#endif
