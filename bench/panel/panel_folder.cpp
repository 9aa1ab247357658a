// The panel's files from a folder on disk, through std::filesystem (which
// the page's wasm32 libc++ lacks): the folder's files, a panel opened by
// its path, and whether the bench's gauge folder holds a module file.
#include <algorithm>
#include <filesystem>

#include "error.h"
#include "image.h"
#include "module_file.h"
#include "panel_files.h"
#include "panel.h"
#include "words.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

class FolderFiles : public PanelFiles {
public:
    explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}

    std::string find(std::string_view name) const override
    {
        bool outside = false;
        const std::string found = lookUp(name, outside);
        return outside ? std::string() : found;
    }
    bool leadsOut(std::string_view name) const override
    {
        bool outside = false;
        lookUp(name, outside);
        return outside;
    }
    std::vector<uint8_t> read(const std::string& found) const override { return readFile(found); }
    std::string folder() const override { return folder_; }

private:
    // The file the name leads to inside the folder, found by its parts in
    // any case; `outside` when the name or a link on its way leads out.
    std::string lookUp(std::string_view name, bool& outside) const
    {
        const std::string inside = nameInside(name);
        outside = inside.empty() && !name.empty();
        if (inside.empty()) return {};
        const fs::path top = folder_.empty() ? fs::path(".") : fs::path(folder_);
        fs::path path = top;
        for (std::string_view part : splitAt(inside, '/')) {
            // The name as the folder holds it (a file system that ignores case
            // would find it under any), the exact one first.
            std::error_code ec;
            fs::path found;
            for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string held = it->path().filename().string();
                if (held == part) {
                    found = it->path();
                    break;
                }
                if (found.empty() && sameWord(held, part)) found = it->path();
            }
            if (found.empty() && fs::exists(path / part, ec)) found = path / part;
            if (found.empty()) return {};
            path = found;
        }
        std::error_code ec, topEc;
        if (!fs::is_regular_file(path, ec)) return {};
        const fs::path real = fs::canonical(path, ec), realTop = fs::canonical(top, topEc);
        outside = ec || topEc || std::mismatch(realTop.begin(), realTop.end(), real.begin(), real.end()).first != realTop.end();
        return path.string();
    }

    std::string folder_;
};

} // namespace

std::shared_ptr<const PanelFiles> folderFiles(const std::string& folder) { return std::make_shared<FolderFiles>(folder); }

Panel openPanel(const std::string& path)
{
    Panel panel;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        panel.files = folderFiles(path);
        panel.file = panel.files->find("panel.cfg");
        if (panel.file.empty()) throw Error(escaped(path) + ": no panel.cfg in this folder");
    } else {
        panel.file = path;
        panel.files = folderFiles(fs::path(path).parent_path().string());
    }
    const std::vector<uint8_t> bytes = panel.files->read(panel.file);
    PanelRead read = readPanelConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (read.error) throw Error(formatMessage(*read.error, panel.file));
    panel.config = std::move(read.config);
    panel.backgrounds = backgroundStore();
    return panel;
}

bool moduleFileThere(const Options& options, const std::string& module)
{
    if (!detail::isModuleName(module)) return false;
    const std::string dir = options.gaugeDir.empty() ? detail::defaultGaugeDir() : options.gaugeDir;
    std::error_code ec;
#if defined(_WIN32)
    // Under Wine a Unix path is reached through drive Z:, as the loader does.
    const std::string path = dir + "/" + module + ".gau";
    return fs::is_regular_file(path, ec) || (path[0] == '/' && fs::is_regular_file("Z:" + path, ec));
#else
    return fs::is_regular_file(dir + "/" + module + ".so", ec);
#endif
}

} // namespace bench
