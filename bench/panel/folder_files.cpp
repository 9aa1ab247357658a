// The panel's files from a folder on disk, through std::filesystem (which
// the page's wasm32 libc++ lacks).
#include <filesystem>

#include "image.h"
#include "panel_files.h"
#include "words.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

class FolderFiles : public PanelFiles {
public:
    explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}

    // Each part of the name as it stands in the folder, or else the entry
    // whose name is the same in another case.
    std::string find(std::string_view name) const override
    {
        fs::path path = folder_.empty() ? fs::path(".") : fs::path(folder_);
        for (std::string_view part : splitAt(name, name.find('\\') != std::string_view::npos ? '\\' : '/')) {
            if (part.empty() || part == ".") continue;
            std::error_code ec;
            if (fs::exists(path / part, ec)) {
                path /= part;
                continue;
            }
            bool found = false;
            for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
                if (sameWord(it->path().filename().string(), part)) {
                    path = it->path();
                    found = true;
                    break;
                }
            }
            if (!found) return {};
        }
        std::error_code ec;
        return fs::is_regular_file(path, ec) ? path.string() : std::string();
    }
    std::vector<uint8_t> read(const std::string& found) const override { return readFile(found); }
    std::string folder() const override { return folder_; }

private:
    std::string folder_;
};

} // namespace

std::shared_ptr<const PanelFiles> folderFiles(const std::string& folder) { return std::make_shared<FolderFiles>(folder); }

} // namespace bench
