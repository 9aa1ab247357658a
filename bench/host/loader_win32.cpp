// Windows loading, as the simulator meets a module: <dir>\<Module>.gau
// opened with LoadLibraryA, its bitmaps read from the DLL's own bitmap
// resources (a DIB without the 14-byte file header).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "image.h"
#include "module_file.h"
#include "win32.h"

namespace bench::detail {
namespace {

bool exists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

class Library : public ModuleFile {
public:
    Library(const std::string& path, const std::string& module) : module_(module)
    {
        handle_ = LoadLibraryA(path.c_str());
        if (!handle_) throw Error("cannot load " + path + ": Windows error " + std::to_string(GetLastError()));
        noteInput(path);
    }
    ~Library() override { FreeLibrary(handle_); }

    GaugeLinkage* linkage() override { return static_cast<GaugeLinkage*>(GetProcAddress(handle_, "Linkage")); }
    GaugeImportEntry* imports() override
    {
        return static_cast<GaugeImportEntry*>(GetProcAddress(handle_, "ImportTable"));
    }

    bool bitmapBytes(uint32_t id, std::vector<uint8_t>& bytes) override
    {
        if (id == 0 || id > 0xFFFF) return false;
        win32::Resource found =
            FindResourceA(handle_, win32::intResource(id), win32::intResource(win32::bitmapType));
        if (!found) return false;
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(handle_, found)));
        if (!data) return false;
        const uint32_t size = SizeofResource(handle_, found);
        // Windows hands over what a damaged file's resource entry says, unchecked:
        // the bytes must lie inside the module's own image.
        const uintptr_t offset = reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(handle_);
        const uint32_t imageSize = sizeOfImage();
        if (offset > imageSize || size > imageSize - offset) {
            char where[160];
            std::snprintf(where, sizeof where,
                          "bitmap 0x%X of %s.gau lies outside the file: %u bytes at offset 0x%X of its %u-byte image",
                          id, module_.c_str(), size, static_cast<unsigned>(offset), imageSize);
            throw Error("module " + module_ + ": " + where);
        }
        bytes.assign(data, data + size);
        return true;
    }
    std::string bitmapPlace(uint32_t) override { return "the bitmap resources of " + module_ + ".gau"; }

private:
    // SizeOfImage from the loaded headers: the DOS header's e_lfanew, then the
    // PE32 optional header after the signature and the file header.
    uint32_t sizeOfImage() const
    {
        const auto* image = static_cast<const uint8_t*>(handle_);
        uint32_t pe = 0, size = 0;
        std::memcpy(&pe, image + 0x3C, sizeof pe);
        std::memcpy(&size, image + pe + 24 + 56, sizeof size);
        return size;
    }

    std::string module_;
    win32::Module handle_ = nullptr;
};

} // namespace

std::unique_ptr<ModuleFile> openModuleFile(const std::string& gaugeDir, const std::string& module,
                                           std::string& looked)
{
    std::string path = gaugeDir + "/" + module + ".gau";
    // Under Wine a Unix path is reached through drive Z:.
    if (!exists(path) && path.size() > 1 && path[0] == '/' && path[1] != '/' && exists("Z:" + path))
        path = "Z:" + path;
    if (!exists(path)) {
        looked = "there is no " + path;
        return nullptr;
    }
    return std::make_unique<Library>(path, module);
}

std::string defaultGaugeDir()
{
    char path[1024];
    const uint32_t n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return "gauges";
    std::string exe(path, n);
    const size_t slash = exe.find_last_of("\\/");
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/../gauges";
}

} // namespace bench::detail
