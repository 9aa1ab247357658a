// Native loading: <dir>/<Module>.so opened with dlopen, its bitmaps the BMP
// files the art build wrote, <dir>/<Module>/<ID>.bmp (ID in upper-case hex,
// at least four digits).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "error.h"
#include "image.h"
#include "module_file.h"

namespace bench::detail {
namespace {

// Holds the library open from construction to destruction. The linkage and import table lie inside
// the library, so pointers to them must not outlive this object. If the constructor throws, the
// destructor does not run, so dlclose gets only a handle that was opened.
class SharedLibrary : public ModuleFile {
public:
    SharedLibrary(std::string dir, const std::string& module) : dir_(dir + "/" + module)
    {
        const std::string path = dir + "/" + module + ".so";
        // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a gauge's routine.
        // RTLD_LOCAL keeps one module's exports from satisfying another's references, as all use
        // the same two names.
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            throw Error("cannot load " + path + ": " + (why ? why : "unknown reason"));
        }
        noteInput(path);
    }
    ~SharedLibrary() override { dlclose(handle_); }

    // A missing export gives null here, which connect (loading.cpp) turns into an Error.
    GaugeLinkage* linkage() override { return static_cast<GaugeLinkage*>(dlsym(handle_, "Linkage")); }
    GaugeImportEntry* imports() override { return static_cast<GaugeImportEntry*>(dlsym(handle_, "ImportTable")); }

    bool bitmapBytes(uint32_t id, std::vector<uint8_t>& bytes) override
    {
        std::FILE* f = std::fopen(bitmapPlace(id).c_str(), "rb");
        if (!f) return false;
        std::fclose(f);
        bytes = readFile(bitmapPlace(id));
        return true;
    }
    std::string bitmapPlace(uint32_t id) override
    {
        char name[32];
        // Four digits is a minimum: 0x1A gives "/001A.bmp", 0x12345 gives "/12345.bmp".
        std::snprintf(name, sizeof name, "/%04X.bmp", id);
        return dir_ + name;
    }

private:
    std::string dir_;
    void* handle_ = nullptr;
};

} // namespace

// Separates absent from broken: a file that cannot be opened gives null and fills `looked`, while
// one that opens but does not load throws from the constructor.
std::unique_ptr<ModuleFile> openModuleFile(const std::string& gaugeDir, const std::string& module,
                                           std::string& looked)
{
    const std::string path = gaugeDir + "/" + module + ".so";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        looked = "there is no " + path;
        return nullptr;
    }
    std::fclose(f);
    return std::make_unique<SharedLibrary>(gaugeDir, module);
}

std::string defaultGaugeDir()
{
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "gauges";
    std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/../gauges";
}

} // namespace bench::detail
