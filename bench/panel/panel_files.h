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

// A name as it stands inside the panel's folder, '/' between its parts, "."
// parts dropped and ".." parts taking back the one before; empty when it
// leads out of the folder (an absolute name, from a root or a drive, or a
// ".." above the folder) or names nothing.
std::string nameInside(std::string_view name);

class PanelFiles {
public:
    virtual ~PanelFiles() = default;
    // The file by a name relative to the panel's folder, as found: the name to
    // read it by (and to name it by in messages); empty when there is none or
    // the name leads out of the folder. Nothing outside the folder is found.
    virtual std::string find(std::string_view name) const = 0;
    // Whether find() gives nothing for the name because it leads out of the
    // folder: the name itself (nameInside), or a link on its way.
    virtual bool leadsOut(std::string_view name) const { return nameInside(name).empty() && !name.empty(); }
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
