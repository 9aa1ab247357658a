// A module's library as the platform's loader opens it (loader_posix.cpp,
// loader_win32.cpp, loader_wasm.cpp): the two exports the bench asks for and
// the bytes of its bitmaps. Not part of the API.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct GaugeLinkage;
struct GaugeImportEntry;

namespace bench::detail {

class ModuleFile {
public:
    virtual ~ModuleFile() = default;
    virtual GaugeLinkage* linkage() = 0;
    virtual GaugeImportEntry* imports() = 0;
    virtual bool bitmapBytes(uint32_t id, std::vector<uint8_t>& bytes) = 0;
    virtual std::string bitmapPlace(uint32_t id) = 0; // where it was looked for, for messages
};
// Module names reach the file system: letters, digits, '.', '_' and '-',
// not starting with '.', so that no name can lead outside the gauge folder.
bool isModuleName(std::string_view name);
// Null when there is no such module, `looked` saying so ("there is no <path>");
// throws Error naming the file when it is there and cannot be opened.
std::unique_ptr<ModuleFile> openModuleFile(const std::string& gaugeDir, const std::string& module,
                                           std::string& looked);
// ../gauges beside the running program.
std::string defaultGaugeDir();
#if defined(__wasm__)
// The bytes of a module's bitmap, handed over by the page before the module is
// opened (loader_wasm.cpp).
void provideBitmap(std::string_view module, uint32_t id, std::vector<uint8_t> bytes);
#endif

} // namespace bench::detail
