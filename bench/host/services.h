// The panel services the modules call and the calls into a module
// (services.cpp). Not part of the API.
#pragma once

#include "host.h"

namespace bench::detail {

// The table every loaded module's ImportTable is pointed at.
PanelServices* panelServices();

// Makes the instance the one the panel services act for, around every call
// into a module; on entry the instance's records are attached to the
// module's (the root's image record, the text buffers), so that two
// instances of one gauge each see their own size and text.
class CurrentScope {
public:
    explicit CurrentScope(Instance& instance);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Instance* previous_;
};

// Throws the failure a panel service met, if any, and forgets it.
void raisePending(Host& host);

// Runs `call` (a call into the module) for the instance.
template <class F>
void callInto(Instance& instance, F&& call)
{
    {
        CurrentScope scope(instance);
        call();
    }
    raisePending(*instance.host);
}

} // namespace bench::detail
