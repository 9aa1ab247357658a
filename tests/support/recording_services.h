// A stand-in for the simulator's panel services that records every call the
// module makes, for tests of the frame and of the modules' callbacks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gauge_module.h"
#include "quiet_services.h"

struct ServiceCall {
    std::string           operation;
    std::vector<uintptr_t> arguments;

    bool operator==(const ServiceCall&) const = default;
};

struct KeyEvent {
    uint32_t event = 0;
    uint32_t value = 0;

    bool operator==(const KeyEvent&) const = default;
};

// While one exists, ImportTable points at its table; the destructor puts the
// previous table back. Only one is active at a time.
class RecordingServices {
public:
    RecordingServices();
    ~RecordingServices();
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    PanelServices table = quietServices();
    std::vector<ServiceCall> calls;
    std::vector<KeyEvent> keyEvents;
    std::map<uint32_t, double> variables; // what lookupVariable reports, by token
    ImageRecord image = {.size = {100, 100}}; // what elementsInstall attaches to the root
    bool attachImage = true;
    int32_t windowToggleResult = 1;

    static RecordingServices* active();

private:
    PanelServices* previous_;
};
