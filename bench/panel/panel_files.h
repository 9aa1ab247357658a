// The files a panel is read from: its panel.cfg, the background bitmaps
// beside it and the module files an aircraft carries in its panel folder.
// The command line reads them from a folder on disk (folderFiles), the page
// from the files a person gave it (GivenFiles). Names are found in any case,
// as Windows finds them, '\' separating folders as '/' does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class PanelFiles {
public:
    virtual ~PanelFiles() = default;
    // The file by a name relative to the panel's folder, as found: the name to
    // read it by (and to name it by in messages); empty when there is none.
    virtual std::string find(std::string_view name) const = 0;
    // The bytes of a file find() gave. Throws Error when it cannot be read.
    virtual std::vector<uint8_t> read(const std::string& found) const = 0;
    // Where the files are, as messages and module loading name it (the
    // folder on disk; empty for files held in memory).
    virtual std::string folder() const = 0;
};

#if !defined(__wasm__)
// The files of a folder on disk ("" for the current folder).
std::shared_ptr<const PanelFiles> folderFiles(const std::string& folder);
#endif

// Files held in memory by their names, as a person handed them over (a name
// may hold folders, '/' between them).
class GivenFiles : public PanelFiles {
public:
    void add(std::string name, std::vector<uint8_t> bytes);
    bool empty() const { return files_.empty(); }

    // A name matches a given file's whole name in any case; a name whose
    // folders match no given file matches a given file of its last part
    // alone that has no folder (files handed over one by one lose their
    // folders).
    std::string find(std::string_view name) const override;
    std::vector<uint8_t> read(const std::string& found) const override;
    std::string folder() const override { return {}; }

private:
    std::map<std::string, std::vector<uint8_t>, std::less<>> files_;
};

} // namespace bench
