// What a throw becomes in the page. The wasm32 C++ runtime has no exception
// support (no __cxa_throw), and the compiler drops every handler, so an error
// the core raises cannot be caught: it is a fault of the page's own data (see
// api.cpp). Its message goes to the page, and the call ends in a trap that
// the page catches; the page then drops this core and starts a fresh one.
#include <cstdlib>
#include <exception>

extern "C" {
__attribute__((import_module("gauge"), import_name("fault"))) void gaugeFault(const char* message);

void* __cxa_allocate_exception(size_t size) noexcept { return std::malloc(size); }

[[noreturn]] void __cxa_throw(void* thrown, void*, void (*)(void*))
{
    // Everything the core throws is a std::exception: bench::Error, or one of
    // the standard library's own.
    gaugeFault(static_cast<std::exception*>(thrown)->what());
    __builtin_trap();
}
}
