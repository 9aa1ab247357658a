// Loading in the page (WebAssembly): each module is a side module of its own
// that the page instantiates in the core's memory and table and whose
// Linkage and ImportTable addresses it hands back (web/loader.js); bitmaps
// are the bytes of the module's BMP files, handed over by the page before the
// module is opened. The page keeps a module instantiated for as long as the
// core runs, as Windows keeps a DLL loaded while anyone holds it.
#include <map>
#include <utility>

#include "error.h"
#include "module_file.h"

extern "C" {
// Returns 0 when the page has no such module.
__attribute__((import_module("gauge"), import_name("openModule"))) int
gaugeOpenModule(const char* name, size_t length, GaugeLinkage** linkage, GaugeImportEntry** imports);
}

namespace bench::detail {
namespace {

std::map<std::pair<std::string, uint32_t>, std::vector<uint8_t>, std::less<>>& bitmapStore()
{
    static std::map<std::pair<std::string, uint32_t>, std::vector<uint8_t>, std::less<>> store;
    return store;
}

class SideModule : public ModuleFile {
public:
    SideModule(std::string module, GaugeLinkage* linkage, GaugeImportEntry* imports)
        : module_(std::move(module)), linkage_(linkage), imports_(imports)
    {
    }
    GaugeLinkage* linkage() override { return linkage_; }
    GaugeImportEntry* imports() override { return imports_; }
    bool bitmapBytes(uint32_t id, std::vector<uint8_t>& bytes) override
    {
        auto found = bitmapStore().find(std::pair(module_, id));
        if (found == bitmapStore().end()) return false;
        bytes = found->second;
        return true;
    }
    std::string bitmapPlace(uint32_t id) override
    {
        char name[32];
        std::snprintf(name, sizeof name, "/%04X.bmp", id);
        return "the page's " + module_ + name;
    }

private:
    std::string module_;
    GaugeLinkage* linkage_;
    GaugeImportEntry* imports_;
};

} // namespace

void provideBitmap(std::string_view module, uint32_t id, std::vector<uint8_t> bytes)
{
    bitmapStore()[std::pair(std::string(module), id)] = std::move(bytes);
}

std::unique_ptr<ModuleFile> openModuleFile(const std::string&, const std::string& module, std::string& looked)
{
    GaugeLinkage* linkage = nullptr;
    GaugeImportEntry* imports = nullptr;
    if (!gaugeOpenModule(module.data(), module.size(), &linkage, &imports)) {
        looked = "the page has no " + module + ".wasm";
        return nullptr;
    }
    return std::make_unique<SideModule>(module, linkage, imports);
}

std::string defaultGaugeDir() { return "gauges"; }

} // namespace bench::detail
