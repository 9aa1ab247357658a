// The studio's saving (web/studio/studio.js): the panel file as it was
// opened, sent through the panel writer (bench/panel_writer.h) with the
// edits made in the studio, as the command line's --rewrite sends a file
// with its --set edits.
#include <string>
#include <string_view>
#include <vector>

#include "panel_config.h"
#include "panel_writer.h"
#include "studio_api.h"

namespace {

std::string saved; // the last file written

} // namespace

// The file through the writer with the edits, one a line in the words of
// parsePanelEdit ("Window00:gauge03=40,60"): the address of the new file's
// bytes (web_studio_rewrite_size of them), valid until the next call; null
// and what is wrong otherwise: an edit the writer cannot read (with its
// number), the reader's refusal of the file with its line, an edit that does
// not apply or a result that does not read to the layout asked for.
WEB_EXPORT(web_studio_rewrite) const char* webStudioRewrite(const char* cfg, int cfgLength, const char* name,
                                                            int nameLength, const char* edits, int editsLength)
{
    std::vector<bench::PanelEdit> list;
    const std::string_view all = studio::view(edits, editsLength);
    for (size_t at = 0, number = 1; at < all.size(); ++number) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(at, end - at);
        bench::PanelEdit edit;
        const std::string wrong = bench::parsePanelEdit(line, edit);
        if (!wrong.empty()) {
            studio::refuse("edit " + std::to_string(number) + " (" + std::string(line) + "): " + wrong);
            return nullptr;
        }
        list.push_back(std::move(edit));
        at = end + 1;
    }
    bench::PanelRewrite rewritten = bench::rewritePanel(studio::view(cfg, cfgLength), list);
    if (rewritten.error) {
        studio::refuse(bench::formatMessage(*rewritten.error, std::string(studio::view(name, nameLength))));
        return nullptr;
    }
    saved = std::move(rewritten.bytes);
    return saved.data();
}

WEB_EXPORT(web_studio_rewrite_size) int webStudioRewriteSize() { return int(saved.size()); }
