// Loading modules the way the simulator does: the bench opens the library,
// asks it for Linkage and ImportTable only, writes its own table into the
// ImportTable entry of service group 0xF, and finds gauges by name through
// Linkage. Bitmaps are read and converted the first time an element asks
// for one, and shared by every instance of the module's gauges.
#include <cstring>

#include "bitmap.h"
#include "error.h"
#include "host.h"
#include "services.h"
#include "words.h"

namespace bench::detail {

// The name becomes part of a file path, so separators are refused, and a leading dot too, which
// rules out "..". The length is tested before name[0] is read, so an empty name is fine to pass.
bool isModuleName(std::string_view name)
{
    bool fine = !name.empty() && name.size() <= 128 && name[0] != '.';
    for (char c : name)
        fine = fine && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-');
    return fine;
}

namespace {

// Bounds the walk through a module's ImportTable should the closing entry with group 0 not come.
constexpr int maxImportEntries = 16;


// Writes the bench's table into every 0xF entry, not just the first. The module reaches the panel
// services through it, so this has to happen before its routines are called.
void connect(LoadedModule& m)
{
    if (!m.linkage || !m.imports) throw Error("module " + m.name + " does not export Linkage and ImportTable");
    bool connected = false;
    for (int k = 0; k < maxImportEntries && m.imports[k].groupId != 0; ++k) {
        if (m.imports[k].groupId == 0xF) {
            m.imports[k].services = panelServices();
            connected = true;
        }
    }
    if (!connected) throw Error("module " + m.name + " asks for no panel services (no ImportTable entry 0xF)");
}

} // namespace

// The reference stays good while the module lives, since the map holds pointers and nothing here
// removes an entry; elements can therefore keep the address. A failed bitmap is not remembered, so
// the next request tries again.
const Bitmap& LoadedModule::bitmap(uint32_t id)
{
    auto found = bitmaps.find(id);
    if (found != bitmaps.end()) return *found->second;
    std::vector<uint8_t> bytes;
    // An empty std::function would throw its own exception when called, so a module without a
    // bitmap source is reported as missing the bitmap.
    if (!bitmapBytes || !bitmapBytes(id, bytes))
        throw Error("module " + name + ": bitmap " + hexText(id) + " is missing (looked for " +
                    (bitmapPlace ? bitmapPlace(id) : std::string("it")) + ")");
    auto converted = std::make_unique<Bitmap>();
    std::string problem;
    if (!decodeBitmap(bytes, *converted, problem))
        throw Error("module " + name + ": bitmap " + hexText(id) + " (" + (bitmapPlace ? bitmapPlace(id) : "") +
                    ") is damaged: " + problem);
    return *bitmaps.emplace(id, std::move(converted)).first->second;
}

// findModule gives null both for an impossible name and for an absent module; the name is tested
// again only to choose the message, as `looked` is filled just for the second.
LoadedModule& Host::module(std::string_view name)
{
    std::string looked;
    if (LoadedModule* m = findModule(name, looked)) return *m;
    if (!isModuleName(name)) throw Error(quoted(name) + " is not a module name (letters, digits, '.', '_', '-')");
    throw Error("unknown module " + std::string(name) + ": " + looked);
}

// Modules already held come first, so one added by addModuleInProcess is found without a file.
LoadedModule* Host::findModule(std::string_view name, std::string& looked)
{
    auto found = modules.find(name);
    if (found != modules.end()) return found->second.get();
    if (!isModuleName(name)) return nullptr;
    auto m = std::make_unique<LoadedModule>();
    m->name = std::string(name);
    m->file = openModuleFile(options.gaugeDir.empty() ? defaultGaugeDir() : options.gaugeDir, m->name, looked);
    if (!m->file) return nullptr;
    m->linkage = m->file->linkage();
    m->imports = m->file->imports();
    // The callbacks hold the bare file pointer, which stays valid when `m` is moved into the map,
    // and the file belongs to the same LoadedModule as they do.
    ModuleFile* file = m->file.get();
    m->bitmapBytes = [file](uint32_t id, std::vector<uint8_t>& bytes) { return file->bitmapBytes(id, bytes); };
    m->bitmapPlace = [file](uint32_t id) { return file->bitmapPlace(id); };
    // Connected before it is stored: if this throws, the library is closed again and the host's
    // modules are unchanged.
    connect(*m);
    return modules.emplace(m->name, std::move(m)).first->second.get();
}

// Looked for on first use, so a bench that draws no text needs no font. A font given in the
// options goes before any search, and the result is kept for later calls.
const Font& Host::textFont()
{
    if (!font) font = options.font;
    if (!font) {
        std::string tried;
        const std::string path = findFont(options.fontPath, tried);
        if (path.empty())
            throw Error("a text field needs a monospaced TrueType font such as Liberation Mono (fonts-liberation); "
                        "none at " + tried + "; name one with --font or GAUGE_BENCH_FONT");
        font = Font::load(path);
    }
    return *font;
}

// Logged before the aircraft acts, so the entry stands even if handling the event throws.
void Host::keyEvent(Instance& instance, uint32_t event, uint32_t value, bool fromCallback)
{
    log.push_back({.kind = LogEntry::Kind::keyEvent, .update = updates, .gauge = instance.label(), .code = event,
                   .value = value, .fromCallback = fromCallback});
    aircraft.keyEvent(event, value, variables);
}

// No ModuleFile is made, so the caller must keep `linkage` and `imports` alive as long as the host
// uses the module. A module already held under this name is replaced and destroyed with its
// bitmaps, so add it before installing its gauges.
void addModuleInProcess(Host& host, std::string_view name, GaugeLinkage* linkage, GaugeImportEntry* imports,
                        std::function<bool(uint32_t, std::vector<uint8_t>&)> bitmaps)
{
    auto m = std::make_unique<LoadedModule>();
    m->name = std::string(name);
    m->linkage = linkage;
    m->imports = imports;
    m->bitmapBytes = std::move(bitmaps);
    m->bitmapPlace = [](uint32_t) { return std::string("the module's own bitmaps"); };
    connect(*m);
    host.modules[m->name] = std::move(m);
}

} // namespace bench::detail
