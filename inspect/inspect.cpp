/*
 * Turns the bytes of a gauge module, a Windows PE image, into a ModuleReport. inspectModule parses
 * the image and hands it to a Reader, which starts at the exports ImportTable and Linkage and
 * follows stored addresses from the linkage to the gauge headers, and from there to element trees
 * and mouse-area lists. Faults in the image become problems in the report and do not stop the walk
 * as a whole. The gauges must be read before the data is scanned for unnamed mouse-area lists,
 * because the scan depends on the lists the headers claim and on the code addresses collected on
 * the way. At the end, equal problems are folded into one. The free functions after the Reader
 * turn its results into words and pictures.
 */
#include "inspect.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "layout32.h"
#include "element_rules.h"
#include "resources.h"

namespace gau {

namespace L = layout32;

namespace {

// The largest record a reader takes in one piece (a text field, 324 bytes).
constexpr uint32_t maxRecord = 336;

// Any other version still gets read, by the fields the two layouts share, with a remark that says
// so.
bool knownVersion(uint32_t version) { return version == 610 || version == 700; }

// Kind 5 is absent because readKind has no layout for it. The two must agree: a kind accepted here
// but not there would pass as a list entry and then have only its header read.
bool knownElementKind(uint32_t kind) { return kind <= 4 || kind == 6; }

// A record copied out of the image, as far as it could be read, so its
// fields can be taken by offset without a further bounds question.
struct Record {
    // Kept so that a problem can name the address of the field itself, as rva + offset.
    uint32_t rva       = 0;
    uint32_t have      = 0; // bytes that could be read from the start
    uint8_t  bytes[maxRecord] = {};

    // Gives nothing unless the whole field lies within the bytes read. With have = 88, a 4-byte
    // field at 84 is returned (84 + 4 = 88) and one at 88 is not.
    template <class T>
    std::optional<T> at(uint32_t offset) const
    {
        // Tested against `have` and not against the array size, so the zeros that fill the unread
        // rest are not taken for data.
        if (offset + sizeof(T) > have) return std::nullopt;
        T value;
        // Copied, not cast, since nothing guarantees that the offset is aligned for T within a
        // byte array.
        std::memcpy(&value, bytes + offset, sizeof(T));
        return value;
    }
    // These read a missing field as 0. Where missing and zero mean different things, as for an
    // address or the end of a list, use at() or compare `have` with the record's size first.
    uint32_t u32(uint32_t offset) const { return at<uint32_t>(offset).value_or(0); }
    int32_t i32(uint32_t offset) const { return at<int32_t>(offset).value_or(0); }
    double f64(uint32_t offset) const { return at<double>(offset).value_or(0); }
    Point point(uint32_t offset) const { return {i32(offset + L::Point::x), i32(offset + L::Point::y)}; }
};

// Walks one image once and writes into one report. It holds both by reference, so they must
// outlive it; inspectModule uses it as a temporary for a single readModule call.
class Reader {
public:
    Reader(const PeImage& pe, ModuleReport& report) : pe_(pe), report_(report) {}

    void readModule();

private:
    const PeImage& pe_;
    ModuleReport&  report_;
    // Ordered, because installReferences asks for the next entry above a routine's start to find
    // where that routine must have ended.
    std::set<uint32_t> codeEntries_; // every routine and callback address met, as RVAs
    // Keyed by the field and not by its target: a record reached over two paths is reported once,
    // while two fields that hold the same address are reported separately.
    std::set<uint32_t> unrelocated_; // fields already reported as lacking a base relocation
    // Compared with the running count in readElement: a set smaller than the count means that some
    // element was reached by more than one path.
    std::set<uint32_t> elementsMet_; // the elements of the gauge being read, each once

    // inspectModule folds problems of equal rank and text into one, so the text has to name the
    // place if two faults are to stay apart.
    void problem(Rank rank, std::string text) { report_.problems.push_back({.rank = rank, .text = std::move(text)}); }
    // What the inspector did with the file, where it did not read it all.
    void remark(std::string text) { report_.notes.push_back(std::move(text)); }

    // The record at `rva`, `size` bytes or as many of its leading words as exist.
    Record record(uint32_t rva, uint32_t size) const
    {
        // Starts with have = 0, so a record of which nothing can be read comes back empty instead
        // of failing. The caller finds out by comparing `have` with the size it needs.
        Record r{.rva = rva};
        // Keeps the reads below within `bytes`, whatever size the caller asks for.
        size = std::min(size, maxRecord);
        if (pe_.read(rva, r.bytes, size)) {
            r.have = size;
            return r;
        }
        // The whole read failed, so the record is gathered a word at a time up to the first word
        // that fails. If 50 of 88 bytes are there, 12 words are taken and have ends at 48. The sum
        // is made in 64 bits so that an rva near the top of the address space does not wrap to a
        // low one.
        while (r.have + 4 <= size && uint64_t{rva} + r.have + 4 <= UINT32_MAX && pe_.read(rva + r.have, r.bytes + r.have, 4))
            r.have += 4;
        return r;
    }

    // Follows the stored address in the word at `field`: nothing for null, the
    // target's RVA, or a problem for what cannot be followed.
    enum class Follow { null, ok, bad };
    // Starts as bad, so the plain `return {}` after a reported problem means bad. The rva has a
    // meaning only when the state is ok.
    struct Target {
        Follow   state = Follow::bad;
        uint32_t rva   = 0;
    };
    Target follow(const Record& r, uint32_t offset, const std::string& what)
    {
        // at() and not u32(): an unreadable word read as 0 would look like null and quietly end a
        // list.
        std::optional<uint32_t> address = r.at<uint32_t>(offset);
        if (!address) {
            problem(Rank::error, what + ": the field at rva " + hex(uint64_t{r.rva} + offset) + " could not be read");
            return {};
        }
        // Comes before the relocation check, because a null word is no address and needs no
        // relocation.
        if (*address == 0) return {.state = Follow::null};
        // Checked before the range, so an address that lacks a relocation and also lies outside
        // the image is reported for both.
        checkRelocated(r.rva + offset, what);
        std::optional<uint32_t> rva = pe_.rvaOf(*address);
        if (!rva) {
            problem(Rank::error, what + ": address " + hex(*address) + " lies outside the image");
            return {};
        }
        return {.state = Follow::ok, .rva = *rva};
    }

    // Like follow, but the target must lie in an executable section, and null is an ordinary
    // answer: no routine is attached.
    Callback callback(const Record& r, uint32_t offset, const std::string& what)
    {
        std::optional<uint32_t> address = r.at<uint32_t>(offset);
        if (!address) {
            problem(Rank::error, what + ": the field at rva " + hex(uint64_t{r.rva} + offset) + " could not be read");
            return {};
        }
        if (*address == 0) return {};
        checkRelocated(r.rva + offset, what);
        std::optional<uint32_t> rva = pe_.rvaOf(*address);
        const Section* s = rva ? pe_.sectionOf(*rva) : nullptr;
        if (s == nullptr || !s->executable()) {
            problem(Rank::error, what + ": routine address " + hex(*address) + " is not in the code");
        } else {
            // Only addresses found to be in the code are added here, since these entries later
            // bound the window that installReferences searches.
            codeEntries_.insert(*rva);
        }
        // A word that is not null counts as attached even when a problem was reported for it. The
        // rva is then 0 if the address lies outside the image, or the target's own if it lies in a
        // section that is not code.
        return {.attached = true, .rva = rva.value_or(0)};
    }

    // The RVA of the element whose address the word at `wordRva` holds, or
    // nothing and no problem: the word is no address the loader moves, lies
    // outside the image or the data, or names no readable element of a known kind.
    std::optional<uint32_t> elementAddress(uint32_t wordRva) const
    {
        const std::optional<uint32_t> address = pe_.u32(wordRva);
        // Without a relocation directory the lack of an entry says nothing about a word, so that
        // test applies only where the directory exists.
        if (!address || *address == 0 || (pe_.hasRelocationDirectory && !pe_.relocated(wordRva))) return std::nullopt;
        const std::optional<uint32_t> rva = pe_.rvaOf(*address);
        const Section* s = rva ? pe_.sectionOf(*rva) : nullptr;
        if (s == nullptr || s->executable()) return std::nullopt;
        // The header is enough for this probe. The rest of the record is left to readElement,
        // which reports what is missing.
        const Record r = record(*rva, L::ElementHeader::size);
        if (r.have < L::ElementHeader::size || !knownElementKind(r.u32(L::ElementHeader::kind))) return std::nullopt;
        return rva;
    }

    void checkRelocated(uint32_t fieldRva, const std::string& what)
    {
        // The insert stands last in the chain, so a field enters the set only when it really lacks
        // a relocation, and the message appears only the first time. An image without a relocation
        // directory gets no such problems at all.
        if (pe_.hasRelocationDirectory && !pe_.relocated(fieldRva) && unrelocated_.insert(fieldRva).second)
            problem(Rank::error, what + ": the address stored at rva " + hex(fieldRva) +
                    " has no base relocation, so it breaks when the module is loaded elsewhere");
    }

    // Passes over forwarded exports: their address leads to a string that names an export of
    // another module, not to a table in this one.
    std::optional<uint32_t> exportRva(const std::string& name)
    {
        for (const Export& e : pe_.exports) {
            if (e.name == name && !e.forwarded) return e.rva;
        }
        return std::nullopt;
    }

    void readFileFacts();
    void readLinkage(uint32_t rva);
    void readImportTable(uint32_t rva);
    Gauge readGauge(uint32_t rva);
    std::optional<Element> readElement(uint32_t rva, const Gauge& gauge, const std::string& path, uint32_t depth,
                                       std::vector<uint32_t>& ancestors, uint32_t& count);
    void readKind(const Record& r, Element& e, uint32_t version, const std::string& path);
    Binding readBinding(const Record& r, const std::string& role, uint32_t bindingOffset, uint32_t callbackOffset,
                        std::optional<uint32_t> scaleOffset, const std::string& path);
    std::vector<MouseRow> readAreaList(uint32_t rva, const std::string& what);
    void findScannedAreaLists();
    void checkAreaBoxes();
    std::vector<std::pair<uint32_t, std::vector<MouseRow>>> scanAreaLists();
    std::optional<std::vector<MouseRow>> wellFormedListAt(uint32_t rva);
    bool installReferences(const Gauge& gauge, uint32_t listRva) const;
};

// A missing ImportTable is reported and the walk goes on, since the gauges do not depend on it. A
// missing Linkage ends it, because nothing else leads to the gauges.
void Reader::readModule()
{
    readFileFacts();
    std::optional<uint32_t> linkage = exportRva("Linkage"), imports = exportRva("ImportTable");
    if (!imports) problem(Rank::error, "no export named ImportTable: the module cannot receive the panel services");
    else readImportTable(*imports);
    if (!linkage) {
        problem(Rank::error, "no export named Linkage: the gauges cannot be found");
        return;
    }
    readLinkage(*linkage);
    // Must follow readLinkage, which fills in the gauges, the lists their headers name and the
    // code addresses that the scan relies on.
    findScannedAreaLists();
    // Last, so that boxes in lists found by the scan are measured as well as those the headers
    // name.
    checkAreaBoxes();
}

// Runs before the gauges are read because readGauge looks up the background's size in
// report_.bitmaps, which is filled here.
void Reader::readFileFacts()
{
    report_.machine = pe_.machine;
    report_.dll = pe_.isDll();
    report_.dllCharacteristics = pe_.dllCharacteristics;
    report_.imageBase = pe_.imageBase;
    for (const Section& s : pe_.sections)
        report_.sections.push_back({.name = s.name, .rva = s.virtualAddress, .virtualSize = s.virtualSize,
                                    .rawSize = s.rawSize, .characteristics = s.characteristics});
    for (const Export& e : pe_.exports) report_.exports.push_back(e.name);
    for (const ImportedLibrary& l : pe_.imports) report_.imports.push_back({l.name, l.functions});
    // The loader reads all of these before any gauge is found.
    for (const std::string& p : pe_.problems) problem(Rank::error, p);

    for (const Resource& r : pe_.resources) {
        if (r.type != bitmapResource) continue;
        // A named bitmap has no number that an element could hold, so it gets a note and stays out
        // of the list that is searched by id.
        if (!r.name.empty()) {
            report_.notes.push_back("bitmap resource named \"" + r.name + "\" (the gauges address bitmaps by number)");
            continue;
        }
        BitmapInfo b{.id = r.id, .bytes = r.size};
        std::optional<Bytes> dib = pe_.fileBytes(r.rva, r.size);
        std::string why;
        // readDibHeader gives the reason for a failure in `why`. When there are no bytes to hand
        // it, the next line supplies the reason instead.
        std::optional<DibHeader> h = dib ? readDibHeader(*dib, why) : std::nullopt;
        if (!dib) why = "its data (rva " + hex(r.rva) + ", " + std::to_string(r.size) + " bytes) lies outside the file";
        if (h) {
            b.width = h->width;
            b.height = h->height;
            b.bitsPerPixel = h->bitsPerPixel;
        } else {
            problem(Rank::error, "bitmap " + hex(r.id) + ": " + why);
        }
        // Added even when its header could not be read, so the report still shows the id and size.
        // bitsPerPixel is then left unset, and readGauge takes a value of 0 there to mean that the
        // dimensions are not known.
        report_.bitmaps.push_back(b);
    }
    // Sorted by id, so the order in the report does not depend on the order of the resource
    // directory.
    std::sort(report_.bitmaps.begin(), report_.bitmaps.end(),
              [](const BitmapInfo& a, const BitmapInfo& b) { return a.id < b.id; });

    for (const Resource& r : pe_.resources) {
        // Only the first version resource counts: both ways through the rest of the body end the
        // loop.
        if (r.type != versionResource) continue;
        std::optional<Bytes> block = pe_.fileBytes(r.rva, r.size);
        if (!block) {
            problem(Rank::note, "the version resource lies outside the file");
            break;
        }
        // The loader does not read the version resource: damage there does not
        // keep the module from loading.
        std::vector<std::string> damage;
        VersionInfo v = readVersionInfo(*block, damage);
        for (std::string& d : damage) problem(Rank::note, std::move(d));
        report_.fileVersion = v.fileVersion;
        report_.productVersion = v.productVersion;
        report_.versionStrings = v.strings;
        break;
    }
}

// The table carries no count: an entry with group id 0 ends it. Entries read before a fault stay
// in the report.
void Reader::readImportTable(uint32_t rva)
{
    for (uint32_t i = 0;; ++i) {
        // Tested before the read, so the end entry itself must be among the first
        // Limits::importEntries entries. The bound keeps a table without an end from being read on
        // through the image.
        if (i == Limits::importEntries) {
            problem(Rank::error, "ImportTable: no end entry within " + std::to_string(Limits::importEntries) + " entries");
            return;
        }
        const Record r = record(rva + i * L::GaugeImportEntry::size, L::GaugeImportEntry::size);
        if (r.have < L::GaugeImportEntry::size) {
            problem(Rank::error, "ImportTable: entry " + std::to_string(i) + " could not be read");
            return;
        }
        const uint32_t group = r.u32(L::GaugeImportEntry::groupId);
        if (group == 0) return;
        // Only whether the services word is nonzero in the file is kept, not its value.
        report_.importTable.push_back({.groupId = group, .servicesSet = r.u32(L::GaugeImportEntry::services) != 0});
    }
}

void Reader::readLinkage(uint32_t rva)
{
    // The offset of the gauge list serves as the size of the fixed part before it. The list is
    // read word by word below, as its length is not stored.
    const Record r = record(rva, L::GaugeLinkage::gauges);
    if (r.have < L::GaugeLinkage::gauges) {
        problem(Rank::error, "Linkage at rva " + hex(rva) + " could not be read");
        return;
    }
    report_.hasLinkage = true;
    report_.moduleId = r.u32(L::GaugeLinkage::moduleId);
    report_.moduleInit = callback(r, L::GaugeLinkage::moduleInit, "Linkage moduleInit");
    report_.moduleDeinit = callback(r, L::GaugeLinkage::moduleDeinit, "Linkage moduleDeinit");
    // One nonzero host word turns the flag false, and it stays false for the words after it.
    for (uint32_t w = 0; w < L::GaugeLinkage::hostWordCount; ++w)
        report_.linkageHostWordsZero = report_.linkageHostWordsZero && r.u32(L::GaugeLinkage::hostWords + 4 * w) == 0;

    for (uint32_t i = 0;; ++i) {
        if (i == Limits::gauges) {
            problem(Rank::error, "Linkage: the gauge list has no end within " + std::to_string(Limits::gauges) + " entries");
            return;
        }
        // Each entry is read as a record of its own, so that follow can name the entry's address
        // and an unreadable word counts as a fault and not as the end.
        const Record entry = record(rva + L::GaugeLinkage::gauges + 4 * i, 4);
        const Target header = follow(entry, 0, "Linkage gauge " + std::to_string(i));
        if (header.state == Follow::null) return;
        // follow has already reported the bad entry. The walk stops there, and the gauges read so
        // far are kept.
        if (header.state == Follow::bad) return;
        report_.gauges.push_back(readGauge(header.rva));
    }
}

// Reads one header and all that hangs from it. The fields come before the element tree because
// readElement needs the version and the header's RVA, and the background comes last because it is
// the root's bitmap.
Gauge Reader::readGauge(uint32_t rva)
{
    Gauge g{.headerRva = rva};
    const Record r = record(rva, L::GaugeHeader::size);
    std::string what = "gauge header at rva " + hex(rva);
    if (r.have < L::GaugeHeader::size) {
        problem(Rank::error, what + ": the 22 words of the header could not be read");
        // A header that is cut short is still used if it reaches through defaultSize. With less
        // than that, the gauge is returned with only its RVA, so it keeps its place in the list.
        if (r.have < L::GaugeHeader::defaultSize + 4) return g;
    }
    g.version = r.u32(L::GaugeHeader::version);
    const Target name = follow(r, L::GaugeHeader::name, what + " name");
    if (name.state == Follow::ok) {
        std::optional<std::string> text = pe_.cString(name.rva, Limits::nameLength);
        if (text) g.name = *text;
        else problem(Rank::error, what + ": the name is not a readable string of at most " + std::to_string(Limits::nameLength) +
                     " characters");
    }
    // From here on problems name the gauge instead of an address, if it has a name that could be
    // read.
    if (!g.name.empty()) what = "gauge \"" + g.name + "\"";
    if (!knownVersion(g.version)) {
        const std::string v = std::to_string(g.version);
        remark(what + ": header version " + v + " is not one the inspector knows (610, 700); read by what both share: the "
               "22 header words (name, element list, the seven routines, default size, mouse-area list, gauge "
               "callback) and the element records without their last fields; not read: the eight words a version 700 "
               "header adds after the 22, anything a version " + v + " header adds, and the value callbacks that "
               "version 700 keeps at the end of an element record; an icon's further states and a sprite's mask are "
               "named by the host's rule for every version but 700 (id + 3 per state, mask id + 3)");
    }
    // The order is that of the words in the header and so of g.routines. installReferences takes
    // index 1 to be the install routine.
    static const char* const routineNames[] = {"query", "install", "initialize", "update", "generate", "draw", "kill"};
    for (uint32_t i = 0; i < L::GaugeHeader::routineCount; ++i)
        g.routines[i] = callback(r, L::GaugeHeader::routines + 4 * i, what + " " + routineNames[i] + " routine");
    g.reserved = r.u32(L::GaugeHeader::reserved);
    g.defaultSize = r.u32(L::GaugeHeader::defaultSize);
    for (uint32_t w = 0; w < L::GaugeHeader::hostWordCount; ++w)
        g.hostWordsZero = g.hostWordsZero && r.u32(L::GaugeHeader::hostWords + 4 * w) == 0;
    // These two fields lie in the part that a shortened header may lack. Without the test, each
    // would be reported as unreadable on top of the problem already given for the header.
    if (r.have >= L::GaugeHeader::size) {
        g.gaugeCallback = callback(r, L::GaugeHeader::gaugeCallback, what + " gauge callback");
        const Target areas = follow(r, L::GaugeHeader::mouseAreas, what + " mouse areas");
        if (areas.state == Follow::ok) {
            // Marks the list as claimed: findScannedAreaLists leaves this gauge alone and does not
            // offer its list to another.
            g.areaSource = AreaSource::header;
            g.areaListRva = areas.rva;
            g.mouseAreas = readAreaList(areas.rva, what + " mouse areas");
        }
    }
    // Only whether the longer header can be read is checked (22 + 8 = 30 words); none of the eight
    // added words is stored.
    if (g.version == 700) {
        const Record tail = record(rva, L::GaugeHeader::size700);
        if (tail.have < L::GaugeHeader::size700) problem(Rank::error, what + ": the 30 words of a version 700 header could not be read");
    }

    // The host takes the root, the list's first entry, and nothing after it:
    // later words are read only while they are element pointers, and whatever
    // else follows the root is left unread (no null word need end the list).
    const Target list = follow(r, L::GaugeHeader::elements, what + " element list");
    if (list.state == Follow::ok) {
        const Target root = follow(record(list.rva, 4), 0, what + " element list entry 0");
        if (root.state == Follow::null) problem(Rank::error, what + ": the element list is empty: the gauge has no root");
        if (root.state == Follow::ok) {
            g.elementListLength = 1;
            std::vector<uint32_t> ancestors;
            uint32_t count = 0;
            // Cleared for each gauge because `count` starts again at 0 too. The comparison of the
            // two in readElement holds only when they cover the same walk.
            elementsMet_.clear();
            g.root = readElement(root.rva, g, what + ": root", 0, ancestors, count);
            bool ended = false;
            // Counts the entries after the root without reading them as elements. The words root,
            // A, 0 give a length of 2 and a proper end; a root followed by a word that is no
            // element pointer gives a length of 1 and the remark below.
            for (uint32_t i = 1; i < Limits::elementList && !ended; ++i) {
                const std::optional<uint32_t> word = pe_.u32(list.rva + 4 * i);
                // An unreadable word does not compare equal to 0. It goes on to elementAddress,
                // which gives nothing, and so ends the loop as not ended.
                ended = word == 0u;
                if (!ended && !elementAddress(list.rva + 4 * i)) break;
                if (!ended) ++g.elementListLength;
            }
            if (!ended)
                remark(what + ": the element list is not ended after " +
                       (g.elementListLength == 1 ? std::string("the root")
                                                 : "its " + std::to_string(g.elementListLength) + " entries") +
                       ": later words not read");
        }
        if (g.elementListLength > 1)
            remark(what + ": the element list holds " + std::to_string(g.elementListLength) +
                   " entries; only the first, the root, is read, as the host uses only the first");
    } else if (list.state == Follow::null) {
        problem(Rank::error, what + ": the header names no element list");
    }

    if (g.root) {
        // The rest of this block reads the background off the root, so a gauge whose root could
        // not be read has no background size, and checkAreaBoxes passes it over.
        g.backgroundBitmap = g.root->bitmapId;
        // Another kind of root is drawn as that kind; only a StaticImage
        // root must bring the background the host makes its image of.
        const bool background = g.root->kind == 0;
        if (!background)
            problem(Rank::note, what + ": the root element is of kind " + kindName(g.root->kind) +
                                    ", not a StaticImage; the background size is its bitmap's, where it has one");
        auto b = std::find_if(report_.bitmaps.begin(), report_.bitmaps.end(),
                              [&](const BitmapInfo& i) { return i.id == g.root->bitmapId; });
        // The depth test leaves out a bitmap that is listed but whose header could not be read.
        // Without a size, only a StaticImage root leads to a problem.
        if (b != report_.bitmaps.end() && b->bitsPerPixel != 0) g.backgroundSize = Point{b->width, b->height};
        else if (background)
            problem(Rank::error, what + ": background bitmap " + hex(g.root->bitmapId) + " is not among the bitmap resources");
    }
    return g;
}

// Reads an element and then its subtree, depth first. Nothing is returned only when the header
// cannot be read; any later fault is reported and leaves a partly filled element. `ancestors`
// holds the path above this element, and `count` runs on over the whole gauge.
std::optional<Element> Reader::readElement(uint32_t rva, const Gauge& gauge, const std::string& path, uint32_t depth,
                                           std::vector<uint32_t>& ancestors, uint32_t& count)
{
    // Asks for the largest size because the kind, and with it the true length, is known only after
    // the header is read. Getting less is no fault here; readKind decides whether enough came.
    const Record r = record(rva, maxRecord);
    if (r.have < L::ElementHeader::size) {
        problem(Rank::error, path + ": the element at rva " + hex(rva) + " could not be read");
        return std::nullopt;
    }
    // Counts visits, while elementsMet_ counts distinct elements. An element shared by two parents
    // adds 2 here and 1 there.
    ++count;
    elementsMet_.insert(rva);
    Element e;
    e.kind = r.u32(L::ElementHeader::kind);
    e.bitmapId = r.u32(L::ElementHeader::bitmapId);
    e.position = r.point(L::ElementHeader::position);
    e.offset = r.point(L::ElementHeader::offset);
    e.imageFlags = r.u32(L::ElementHeader::imageFlags);
    e.instrumentFlags = r.u32(L::ElementHeader::instrumentFlags);
    // The file stores addresses for the preferred image base, so the header's RVA is put in that
    // form before the two are compared.
    e.ownedByGauge = r.u32(L::ElementHeader::gauge) == pe_.imageBase + gauge.headerRva;
    const std::string where = path + " (" + kindName(e.kind) + " at rva " + hex(rva) + ")";
    // The gauge word is compared and not followed, so the relocation check that follow would have
    // made is made here.
    if (r.u32(L::ElementHeader::gauge) != 0) checkRelocated(rva + L::ElementHeader::gauge, where + " gauge");

    const Target failures = follow(r, L::ElementHeader::failures, where + " failure list");
    if (failures.state == Follow::ok) {
        e.hasFailures = true;
        for (uint32_t i = 0;; ++i) {
            if (i == Limits::failureRows) {
                problem(Rank::error, where + ": the failure list has no end row within " + std::to_string(Limits::failureRows) + " rows");
                break;
            }
            const Record row = record(failures.rva + i * L::FailureRecord::size, L::FailureRecord::size);
            if (row.have < L::FailureRecord::size) {
                problem(Rank::error, where + ": failure row " + std::to_string(i) + " could not be read");
                break;
            }
            const FailureRow f{row.u32(L::FailureRecord::failureKey), row.u32(L::FailureRecord::action)};
            // Key 0 marks the end row, whose action is kept apart from the others. It stays unset
            // when the list breaks off before such a row.
            if (f.key == 0) {
                e.failureEndAction = f.action;
                break;
            }
            e.failures.push_back(f);
        }
    }

    // Must come before bitmapsShown, which needs the state count that readKind sets for an icon.
    readKind(r, e, gauge.version, where);
    e.bitmaps = bitmapsShown(e, gauge.version);

    const Target children = follow(r, L::ElementHeader::children, where + " children");
    // No children, or a children address that cannot be followed: either way the element stands
    // without them. The return comes before the push, so `ancestors` stays balanced.
    if (children.state != Follow::ok) return e;
    // On the path only while the children are read. The loop below is left by break alone, so the
    // pop after it is always reached.
    ancestors.push_back(rva);
    for (uint32_t i = 0;; ++i) {
        if (i == Limits::children) {
            problem(Rank::error, where + ": the children list has no end within " + std::to_string(Limits::children) + " entries");
            break;
        }
        const Record entry = record(children.rva + 4 * i, 4);
        const std::string childPath = path + ".children[" + std::to_string(i) + "]";
        const Target child = follow(entry, 0, childPath);
        if (child.state != Follow::ok) break;
        // Looks only at the current path, so two parents may share a child, but A with child B
        // with child A is stopped: at B the path is {A, B} and A is found in it. Following it
        // would recurse until one of the limits below.
        if (std::find(ancestors.begin(), ancestors.end(), child.rva) != ancestors.end()) {
            problem(Rank::error, childPath + ": points back to an ancestor (rva " + hex(child.rva) + "), a loop; not followed");
            continue;
        }
        // The root is at depth 0, so levels 0 to Limits::depth - 1 are read. Only this entry is
        // skipped; its siblings get the same test and a note of their own.
        if (depth + 1 >= Limits::depth) {
            problem(Rank::note, childPath + ": deeper than " + std::to_string(Limits::depth) + " levels; not followed");
            continue;
        }
        // The limit holds for the whole gauge. As `count` does not fall again, each list still
        // open further up stops at its next child as well, with its own problem.
        if (count >= Limits::elementsPerGauge) {
            // Children shared between parents are walked once per path by the
            // host too: a tree that shares them at every level never ends.
            const bool shared = elementsMet_.size() < count;
            problem(shared ? Rank::error : Rank::note,
                    childPath + ": the gauge has more than " + std::to_string(Limits::elementsPerGauge) + " elements" +
                        (shared ? ", children shared between parents counted once per path" : "") +
                        "; the rest not read");
            break;
        }
        // A child that cannot be read is left out and the walk goes on with the next. After such a
        // gap, an index in e.children no longer equals the index shown in the path.
        if (std::optional<Element> c = readElement(child.rva, gauge, childPath, depth + 1, ancestors, count))
            e.children.push_back(std::move(*c));
    }
    ancestors.pop_back();
    return e;
}

// Builds the tie between one part of an element and its data. A callbackOffset of 0 means that
// this binding has no callback of its own, and an empty scaleOffset leaves the scale at its
// default.
Binding Reader::readBinding(const Record& r, const std::string& role, uint32_t bindingOffset, uint32_t callbackOffset,
                            std::optional<uint32_t> scaleOffset, const std::string& path)
{
    Binding b{.role = role, .token = r.u32(bindingOffset + L::ModuleVar::token)};
    if (scaleOffset) b.scale = r.f64(*scaleOffset);
    if (callbackOffset != 0) b.callback = callback(r, callbackOffset, path + " " + role + " callback");
    return b;
}

void Reader::readKind(const Record& r, Element& e, uint32_t version, const std::string& path)
{
    // Version 700 keeps the value callbacks at the end of the record, and any other version is
    // read with them in their earlier place. The flag therefore changes both the length needed and
    // the offsets used below.
    const bool v700 = version == 700;
    uint32_t needed = 0; // bytes up to the last field this kind's record has
    switch (e.kind) {
    case 0: needed = L::StaticImage::image + 4; break;
    case 1: needed = v700 ? L::Needle::valueCallback700 + 4 : L::Needle::maxDegreesPerTick + 4; break;
    case 2: needed = L::StringElement::valueCallback + 4; break;
    case 3: needed = v700 ? L::Slider::axisYCallback700 + 4 : L::Slider::axisY + L::Axis::size; break;
    case 4: needed = v700 ? L::Icon::valueCallback700 + 4 : L::Icon::stateCount + 4; break;
    case 6: needed = v700 ? L::Sprite::axisAngleCallback700 + 4 : L::Sprite::textureExtra + 4; break;
    default:
        problem(Rank::note, path + ": kind " + std::to_string(e.kind) + ", not known: only its header read");
        return;
    }
    // The reading goes on after this, so the fields that are there still reach the report. An
    // address field beyond the end is reported once more by follow or callback, with its own
    // position.
    if (r.have < needed)
        problem(Rank::error, path + ": the record is cut short (" + std::to_string(r.have) + " of " + std::to_string(needed) +
                " bytes readable); the missing fields read as 0");

    // Token and scale lie at the same place inside the axis block in either layout. Only the
    // callback moves, from inside the block to the offset passed as `callback700`.
    auto axis = [&](const char* role, uint32_t at, uint32_t callback700) {
        return readBinding(r, role, at + L::Axis::source, v700 ? callback700 : at + L::Axis::valueCallback,
                           at + L::Axis::scale, path);
    };
    switch (e.kind) {
    case 1: {
        e.bindings.push_back(readBinding(r, "source", L::Needle::source,
                                         v700 ? L::Needle::valueCallback700 : L::Needle::valueCallback, std::nullopt, path));
        NeedleFacts n{.extentPoint = r.point(L::Needle::extentPoint),
                      .scaleRowCount = r.u32(L::Needle::scaleRowCount),
                      .maxDegreesPerTick = r.i32(L::Needle::maxDegreesPerTick)};
        const Target table = follow(r, L::Needle::scaleTable, path + " scale table");
        // Without a table the claimed row count is still reported, but no rows are read.
        n.hasScaleTable = table.state == Follow::ok;
        if (n.hasScaleTable) {
            uint32_t rows = n.scaleRowCount;
            if (rows > Limits::scaleRows) {
                // The host reads every row the count claims.
                const uint64_t last = table.rva + uint64_t{rows - 1} * L::ScalePoint::size;
                // Probing the last claimed row is enough to tell a long table from a false count:
                // a note if the row can be read, an error if not. Its address is computed in 64
                // bits, so a huge count does not wrap round to a low address that happens to be
                // readable.
                const bool inImage = last <= UINT32_MAX && record(static_cast<uint32_t>(last), L::ScalePoint::size).have ==
                                                               L::ScalePoint::size;
                problem(inImage ? Rank::note : Rank::error,
                        path + ": the scale table claims " + std::to_string(rows) + " rows" +
                            (inImage ? "" : ", which run past the image") + "; only the first " +
                            std::to_string(Limits::scaleRows) + " read");
                // Cuts down only the rows read here; scaleRowCount keeps the number the record
                // claims.
                rows = Limits::scaleRows;
            }
            for (uint32_t i = 0; i < rows; ++i) {
                const Record row = record(table.rva + i * L::ScalePoint::size, L::ScalePoint::size);
                if (row.have < L::ScalePoint::size) {
                    problem(Rank::error, path + ": scale row " + std::to_string(i) + " of " + std::to_string(n.scaleRowCount) +
                            " could not be read");
                    break;
                }
                n.scale.push_back({row.point(L::ScalePoint::point), row.f64(L::ScalePoint::value)});
            }
        }
        e.needle = std::move(n);
        break;
    }
    case 2: {
        // The text's sources have tokens but no callbacks or scales of their own, hence the 0 and
        // the empty scale. They are numbered from 1 in the report.
        for (uint32_t i = 0; i < L::StringElement::sourceCount; ++i)
            e.bindings.push_back(readBinding(r, "text " + std::to_string(i + 1), L::StringElement::sources + i * L::ModuleVar::size,
                                             0, std::nullopt, path));
        // One callback serves the whole text, so it gets a binding of its own, without a token.
        e.bindings.push_back({.role = "text", .callback = callback(r, L::StringElement::valueCallback, path + " text callback")});
        TextFacts t{.width = r.i32(L::StringElement::textSize), .height = r.i32(L::StringElement::textSize + 4),
                    .textColor = r.u32(L::StringElement::textColor), .backColor = r.u32(L::StringElement::backColor),
                    .highlightColor = r.u32(L::StringElement::highlightColor),
                    .fontWeight = r.i32(L::StringElement::fontWeight), .fontCharset = r.u32(L::StringElement::fontCharset),
                    .textFlags = r.u32(L::StringElement::textFlags), .characterCount = r.u32(L::StringElement::characterCount)};
        // The name ends at the first zero byte or at the field's full length, so a field filled to
        // its end needs no terminator. A byte beyond a cut record reads as 0 and ends the name
        // too.
        for (uint32_t i = 0; i < L::StringElement::fontNameLength; ++i) {
            const char c = static_cast<char>(r.at<uint8_t>(L::StringElement::fontName + i).value_or(0));
            if (c == 0) break;
            t.fontName += c;
        }
        e.text = std::move(t);
        break;
    }
    case 3:
        e.bindings.push_back(axis("x", L::Slider::axisX, L::Slider::axisXCallback700));
        e.bindings.push_back(axis("y", L::Slider::axisY, L::Slider::axisYCallback700));
        break;
    case 4:
        e.bindings.push_back(readBinding(r, "source", L::Icon::source, v700 ? L::Icon::valueCallback700 : L::Icon::valueCallback,
                                         std::nullopt, path));
        // Set for icons alone; for other kinds bitmapsShown assumes a single state.
        e.stateCount = r.u32(L::Icon::stateCount);
        break;
    case 6:
        e.bindings.push_back(axis("x", L::Sprite::axisX, L::Sprite::axisXCallback700));
        e.bindings.push_back(axis("y", L::Sprite::axisY, L::Sprite::axisYCallback700));
        e.bindings.push_back(axis("angle", L::Sprite::axisAngle, L::Sprite::axisAngleCallback700));
        e.sprite = SpriteFacts{.textureScaleX = r.at<float>(L::Sprite::textureScale).value_or(0),
                               .textureScaleY = r.at<float>(L::Sprite::textureScale + 4).value_or(0),
                               .textureExtra = r.u32(L::Sprite::textureExtra)};
        break;
    default: break;
    }
}

// Reads rows until one of kind 0, which is kept as the last row. Each row read adds exactly one
// entry to `rows`, known or not, so an index in the result is also the row's number in the list.
std::vector<MouseRow> Reader::readAreaList(uint32_t rva, const std::string& what)
{
    std::vector<MouseRow> rows;
    std::vector<uint32_t> unknown; // rows of a kind not known
    for (uint32_t i = 0;; ++i) {
        if (i == Limits::mouseRows) {
            problem(Rank::error, what + ": no end-of-list row within " + std::to_string(Limits::mouseRows) + " rows");
            break;
        }
        const Record r = record(rva + i * L::MouseArea::size, L::MouseArea::size);
        if (r.have < L::MouseArea::size) {
            problem(Rank::error, what + ": row " + std::to_string(i) + " at rva " + hex(r.rva) + " could not be read");
            break;
        }
        const uint32_t kind = r.u32(L::MouseArea::areaKind);
        if (!knownAreaKind(kind)) {
            // What the host makes of such a row is not known: its words are
            // kept as they stand and none is taken for a box or an address.
            MouseRow m{.areaKind = kind};
            for (uint32_t w = 0; w < L::MouseArea::size / 4; ++w) m.words.push_back(r.u32(4 * w));
            rows.push_back(std::move(m));
            unknown.push_back(i);
            // An unknown row does not end the list: rows have a fixed size, so the next one can
            // still be found.
            continue;
        }
        MouseRow m{.areaKind = kind,
                   .x = r.i32(L::MouseArea::box + L::Box::x), .y = r.i32(L::MouseArea::box + L::Box::y),
                   .width = r.i32(L::MouseArea::box + L::Box::width), .height = r.i32(L::MouseArea::box + L::Box::height),
                   .cursor = r.i32(L::MouseArea::cursor), .helpId = r.u32(L::MouseArea::helpId),
                   .mouseFlags = r.u32(L::MouseArea::mouseFlags), .keyEvent = r.u32(L::MouseArea::keyEvent),
                   .hostWord = r.u32(L::MouseArea::hostWord)};
        m.callback = callback(r, L::MouseArea::mouseCallback, what + " row " + std::to_string(i) + " callback");
        rows.push_back(m);
        // Tested after the row is stored, so the end row and its fields appear in the report too.
        if (m.areaKind == 0) break;
    }
    if (!unknown.empty()) {
        std::string list;
        // Gathers all unknown rows into one remark, for example "rows 2 (kind 7), 5 (kind 9) of a
        // kind the inspector does not know".
        for (uint32_t i : unknown)
            list += (list.empty() ? "" : ", ") + std::to_string(i) + " (kind " + std::to_string(rows[i].areaKind) + ")";
        remark(what + ": row" + (unknown.size() > 1 ? "s " : " ") + list +
               " of a kind the inspector does not know: the words are shown as they stand and not read as a box, "
               "a cursor or an address");
    }
    return rows;
}

// A list in the data that has the one shape the modules declare: a parent
// row (kind 1, empty box, cursor -1, no flags, event or callback), child rows
// (kind 2) whose callbacks are relocated addresses in the code and whose other
// words are plain numbers, then the end-of-parent row (kind 3) and the
// end-of-list row (kind 0), both with cursor -1.
std::optional<std::vector<MouseRow>> Reader::wellFormedListAt(uint32_t rva)
{
    // Takes a 64-bit position, so the callers can add row sizes freely; a position past the 32-bit
    // range reads as nothing and does not wrap.
    auto word = [&](uint64_t at) { return at <= UINT32_MAX - 4 ? pe_.u32(static_cast<uint32_t>(at)) : std::nullopt; };
    // A word with a relocation is an address, whatever its value looks like. In these rows only
    // the callback may be one, and only in a child row, so any other relocated word shows that the
    // data is something else.
    auto plainRow = [&](uint64_t at, bool callbackAllowed) {
        for (uint32_t w = 0; w < L::MouseArea::size / 4; ++w) {
            const uint64_t field = at + 4 * w;
            if (field > UINT32_MAX || !pe_.relocated(static_cast<uint32_t>(field))) continue;
            if (!(callbackAllowed && 4 * w == L::MouseArea::mouseCallback)) return false;
        }
        return true;
    };
    // Each word has one allowed value: the kind, 0xFFFFFFFF (-1) in the cursor, and 0 elsewhere.
    // The parent row alone may also carry a help id.
    auto emptyRow = [&](uint64_t at, uint32_t kind, bool helpAllowed) {
        for (uint32_t w = 0; w < L::MouseArea::size / 4; ++w) {
            std::optional<uint32_t> v = word(at + 4 * w);
            if (!v) return false;
            const uint32_t field = 4 * w;
            const uint32_t expected = field == L::MouseArea::areaKind ? kind
                                      : field == L::MouseArea::cursor ? 0xFFFFFFFFu
                                                                      : 0u;
            if (*v != expected && !(helpAllowed && field == L::MouseArea::helpId)) return false;
        }
        return plainRow(at, false);
    };
    if (!emptyRow(rva, 1, true)) return std::nullopt;
    uint64_t at = uint64_t{rva} + L::MouseArea::size;
    // Starts at 1 because the parent row is row 0, so the limit covers the same rows as in
    // readAreaList.
    for (uint32_t i = 1; i < Limits::mouseRows; ++i, at += L::MouseArea::size) {
        std::optional<uint32_t> kind = word(at);
        if (!kind) return std::nullopt;
        if (*kind == 3) {
            // An end-of-parent row counts only with the end-of-list row right after it; a second
            // parent in the same list makes the shape unknown.
            if (!emptyRow(at, 3, false) || !emptyRow(at + L::MouseArea::size, 0, false)) return std::nullopt;
            // Read again the ordinary way, so the rows are the same as a named list's.
            return readAreaList(rva, "mouse-area list at rva " + hex(rva));
        }
        if (*kind != 2 || !plainRow(at, true)) return std::nullopt;
        std::optional<uint32_t> callbackAddress = word(at + L::MouseArea::mouseCallback);
        if (!callbackAddress) return std::nullopt;
        // A child row without a callback is accepted. One that has a callback must point into the
        // code and, where the image has relocations, carry one on that word.
        if (*callbackAddress != 0) {
            std::optional<uint32_t> target = pe_.rvaOf(*callbackAddress);
            const Section* s = target ? pe_.sectionOf(*target) : nullptr;
            if (s == nullptr || !s->executable()) return std::nullopt;
            if (pe_.hasRelocationDirectory && !pe_.relocated(static_cast<uint32_t>(at + L::MouseArea::mouseCallback)))
                return std::nullopt;
        }
    }
    // No end-of-parent row came within the limit.
    return std::nullopt;
}

// Tries each 4-byte aligned position in the sections that hold no code and returns the lists found
// with their RVAs. Reading a list also adds its callbacks to codeEntries_.
std::vector<std::pair<uint32_t, std::vector<MouseRow>>> Reader::scanAreaLists()
{
    std::vector<std::pair<uint32_t, std::vector<MouseRow>>> lists;
    for (const Section& s : pe_.sections) {
        if (s.executable() || s.rawSize == 0) continue;
        // Only what the file holds: a list of zeros would not be well formed.
        const uint64_t inFile = s.rawOffset < pe_.fileSize() ? pe_.fileSize() - s.rawOffset : 0;
        // The end is the smallest of three sizes: what the section claims in the file, what it
        // covers in memory and what the file really has from there on.
        const uint64_t end = uint64_t{s.virtualAddress} + std::min<uint64_t>({s.rawSize, s.span(), inFile});
        // Rounds up to a multiple of 4: 0x3002 becomes 0x3004, and 0x3000 stays.
        const uint64_t start = (uint64_t{s.virtualAddress} + 3) & ~uint64_t{3};
        if (end < start + 4 * L::MouseArea::size) continue;
        const std::optional<Bytes> bytes = pe_.fileBytes(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
        if (!bytes) continue;
        // The stride equals the alignment set above. The upper bound keeps positions away from the
        // top of the 32-bit range, so the cast below loses nothing.
        for (uint64_t at = 0; at + 4 * L::MouseArea::size <= bytes->size() && start + at < UINT32_MAX - 0xFFFF; at += 4) {
            // Cheap first test: a parent row starts with 1 and has cursor -1.
            if (readAt<uint32_t>(*bytes, at) != 1u || readAt<uint32_t>(*bytes, at + L::MouseArea::cursor) != 0xFFFFFFFFu)
                continue;
            if (std::optional<std::vector<MouseRow>> list = wellFormedListAt(static_cast<uint32_t>(start + at)))
                lists.push_back({static_cast<uint32_t>(start + at), std::move(*list)});
        }
    }
    return lists;
}

// Whether a relocated word in the first bytes of the gauge's install routine
// holds the list's address: install hands the list to the host, so its code
// carries the address as an operand that the loader moves. Only relocation
// entries are consulted; the code is not decoded. The window ends at the next
// routine or callback that the module's records name.
bool Reader::installReferences(const Gauge& gauge, uint32_t listRva) const
{
    // Without relocation entries there is nothing to search, so such a module gets its lists only
    // by the elimination in findScannedAreaLists.
    if (!gauge.routines[1].attached || !pe_.hasRelocationDirectory) return false;
    const uint32_t start = gauge.routines[1].rva;
    uint64_t end = uint64_t{start} + Limits::installWindow;
    // upper_bound and not lower_bound: install's own start is in the set and would otherwise close
    // the window at once.
    if (auto next = codeEntries_.upper_bound(start); next != codeEntries_.end()) end = std::min<uint64_t>(end, *next);
    const uint32_t address = pe_.imageBase + listRva;
    // Relies on the relocations being sorted by RVA. All four bytes of the operand must lie within
    // the window: if the next routine starts at 0x1040, the last position accepted is 0x103C.
    for (auto r = std::lower_bound(pe_.relocations.begin(), pe_.relocations.end(), start);
         r != pe_.relocations.end() && *r + 4ull <= end; ++r) {
        if (pe_.u32(*r) == address) return true;
    }
    return false;
}

// Gives the lists found by the scan to gauges whose headers name none, in two rounds: first by the
// address in the install routine, then by elimination. What remains is reported as unattributed
// instead of being guessed.
void Reader::findScannedAreaLists()
{
    std::vector<Gauge*> wanting;
    std::set<uint32_t> claimed;
    for (Gauge& g : report_.gauges) {
        // A version 700 gauge that names no list is not put among the wanting ones, so it neither
        // receives a scanned list nor stands in the way of the elimination.
        if (g.areaSource == AreaSource::header) claimed.insert(g.areaListRva);
        else if (g.version != 700) wanting.push_back(&g);
        for (const MouseRow& m : g.mouseAreas) {
            if (m.callback.attached) codeEntries_.insert(m.callback.rva);
        }
    }
    // The entry point is code that no gauge record names, so it is added as one more boundary for
    // the install windows. All boundaries must be in place before the first call of
    // installReferences.
    if (pe_.entryPoint != 0) codeEntries_.insert(pe_.entryPoint);
    std::vector<std::pair<uint32_t, std::vector<MouseRow>>> lists;
    for (auto& list : scanAreaLists()) {
        // A list that a header names is found by the scan too, if it has the usual shape, and is
        // dropped here so it is not given out twice.
        if (!claimed.count(list.first)) lists.push_back(std::move(list));
    }
    for (const auto& list : lists) {
        for (const MouseRow& m : list.second) {
            if (m.callback.attached) codeEntries_.insert(m.callback.rva);
        }
    }

    std::vector<bool> taken(lists.size(), false);
    // Marks the list as taken, so that no later gauge or round can receive it.
    auto give = [&](Gauge& g, size_t i, AreaSource source) {
        g.areaSource = source;
        g.areaListRva = lists[i].first;
        g.mouseAreas = lists[i].second;
        taken[i] = true;
    };
    for (Gauge* g : wanting) {
        std::vector<size_t> referenced;
        for (size_t i = 0; i < lists.size(); ++i) {
            if (!taken[i] && installReferences(*g, lists[i].first)) referenced.push_back(i);
        }
        // Given only when the evidence points to a single list. An install routine that refers to
        // two lists still free settles nothing and leaves the gauge for the next round.
        if (referenced.size() == 1) give(*g, referenced[0], AreaSource::install);
    }
    std::vector<Gauge*> still;
    for (Gauge* g : wanting) {
        if (g->areaSource == AreaSource::none) still.push_back(g);
    }
    std::vector<size_t> free;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!taken[i]) free.push_back(i);
    }
    // With two gauges and two lists, one match by install leaves one of each, and they are paired
    // here. With two of either left, nothing tells which belongs together.
    if (still.size() == 1 && free.size() == 1) {
        give(*still[0], free[0], AreaSource::onlyList);
        free.clear();
        still.clear();
    }
    // The rows are kept without a gauge, so the report still shows lists that could not be placed.
    for (size_t i : free) report_.unattributedAreaLists.push_back(lists[i].second);
    // Decides only the wording of the closing remark, which names version 610 when no gauge of
    // another version was looked at.
    bool all610 = true;
    for (const Gauge* g : wanting) {
        all610 = all610 && g->version == 610;
        if (g->areaSource != AreaSource::none)
            remark("gauge \"" + g->name + "\": mouse areas " + describeAreaSource(g->areaSource));
        else
            remark("gauge \"" + g->name + "\": no mouse-area list found: " +
                   (g->version == 610 ? "a version 610 header names none" : "the header names none") +
                   ", and the scan found none for this gauge");
    }
    if (!wanting.empty())
        remark(std::string(all610 ? "version 610 mouse areas are found"
                                  : "mouse-area lists that the headers do not name are found") +
               " by scanning the data for lists of the one shape the modules declare "
               "(parent row, child rows, end-of-parent row, end-of-list row); a list built at run time or of another "
               "shape is not found, and a gauge whose install routine does not carry its list's address is given a "
               "list only when exactly one gauge and one list are left");
}

// Child areas that reach past the background: the pointer never gets there.
void Reader::checkAreaBoxes()
{
    for (const Gauge& g : report_.gauges) {
        // Without a background size there is nothing to measure against, and the gauge is passed
        // over in silence.
        if (!g.backgroundSize) continue;
        for (size_t i = 0; i < g.mouseAreas.size(); ++i) {
            const MouseRow& m = g.mouseAreas[i];
            // Only child rows carry a box; in the lists the scan accepts, the parent and end rows
            // have an empty one.
            if (m.areaKind != 2) continue;
            const std::optional<Overhang> o = overhang(m, *g.backgroundSize);
            if (!o) continue;
            problem(Rank::note, "gauge \"" + g.name + "\" mouse areas row " + std::to_string(i) + ": the box (" +
                                    std::to_string(m.x) + ", " + std::to_string(m.y) + ", " + std::to_string(m.width) +
                                    ", " + std::to_string(m.height) + ") " +
                                    describeOverhang(*o, "the " + std::to_string(g.backgroundSize->x) + " x " +
                                                             std::to_string(g.backgroundSize->y) + " background"));
        }
    }
}

} // namespace

// The texts are phrases, not sentences: findScannedAreaLists puts them straight after "mouse
// areas".
std::string describeAreaSource(AreaSource source)
{
    switch (source) {
    case AreaSource::none: return "not found";
    case AreaSource::header: return "named by the header";
    case AreaSource::install: return "found by scanning the data; the install routine refers to this list";
    case AreaSource::onlyList: return "found by scanning the data; the only list of the module no other gauge claims";
    case AreaSource::registered: return "registered by install when the module ran";
    }
    // Reached only by a value that is none of the enumerators above.
    return "";
}

// Measures how far a box reaches past each side of the background, or gives nothing when it does
// not. On a 100 x 80 background, a box at x = 90 with width 25 ends at 115 and so reaches 15 past
// the right side.
std::optional<Overhang> overhang(const MouseRow& m, Point background)
{
    // The box covers x to x + width; a negative size covers nothing past x.
    const int64_t left = m.x, top = m.y;
    // In 64 bits, because x + width taken from a damaged row can exceed the 32-bit range.
    const int64_t right = left + std::max(m.width, 0), bottom = top + std::max(m.height, 0);
    // Each distance is held at 0 or more. `wholly` uses <= and >= since a box that ends at 0, or
    // starts at the background's width, covers none of its pixels.
    const Overhang o{.left   = std::max<int64_t>(0, -left),
                     .top    = std::max<int64_t>(0, -top),
                     .right  = std::max<int64_t>(0, right - background.x),
                     .bottom = std::max<int64_t>(0, bottom - background.y),
                     .wholly = right <= 0 || bottom <= 0 || left >= background.x || top >= background.y};
    // The four distances alone decide, even if `wholly` is set: a box of width 0 at x = 0 gives
    // nothing. A result therefore always has at least one side for describeOverhang to name.
    if (o.left == 0 && o.top == 0 && o.right == 0 && o.bottom == 0) return std::nullopt;
    return o;
}

std::string describeOverhang(const Overhang& o, const std::string& background)
{
    // The order here is the order in the sentence: left, top, right, bottom.
    const std::pair<int64_t, const char*> sides[] = {
        {o.left, "on the left"}, {o.top, "at the top"}, {o.right, "on the right"}, {o.bottom, "at the bottom"}};
    std::vector<std::string> parts;
    for (const auto& [pixels, side] : sides) {
        if (pixels != 0) parts.push_back(std::to_string(pixels) + (pixels == 1 ? " pixel " : " pixels ") + side);
    }
    std::string list;
    // Joins the parts as in prose: three of them become "a, b and c", two become "a and b".
    for (size_t i = 0; i < parts.size(); ++i) list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    // Must come before the test for a slight overhang. A box 2 pixels wide at x = -2 reaches out
    // by only 2, yet no part of it lies on the background.
    if (o.wholly) return "lies wholly off " + background + ", out to " + list + ": the pointer never reaches it";
    if (o.most() <= Overhang::slight) return "overhangs " + background + " by " + list;
    return "reaches past " + background + " by " + list + "; the part outside is never under the pointer";
}

std::string rankName(Rank rank) { return rank == Rank::error ? "error" : "note"; }

// An unknown kind is shown by its number, such as "kind 5", so the text can be used in a path or a
// message for any value.
std::string kindName(uint32_t kind)
{
    switch (kind) {
    case 0: return "StaticImage";
    case 1: return "Needle";
    case 2: return "StringElement";
    case 3: return "Slider";
    case 4: return "Icon";
    case 6: return "Sprite";
    default: return "kind " + std::to_string(kind);
    }
}

// Lists the ids an element can show, by the naming rule of the given version. The state count must
// already be set for an icon; it is capped, so a damaged count cannot make the list huge.
std::vector<uint32_t> bitmapsShown(const Element& e, uint32_t version)
{
    // The host's rule; an icon's states are listed up to Limits::iconStates.
    const uint32_t states = std::min(e.stateCount.value_or(1), Limits::iconStates);
    std::vector<uint32_t> ids;
    rules::forEachBitmap(e.kind, e.bitmapId, states, version, [&](uint32_t id) { ids.push_back(id); });
    return ids;
}

// Fails with a reason in `why`, which is set here for a missing resource or data outside the file
// and is handed to decodeDib for the rest. An image that did not parse is answered like one
// without the bitmap.
std::optional<Picture> bitmapPicture(const PeImage& pe, uint32_t id, std::string& why)
{
    const Resource* r = pe.ok() ? pe.resource(bitmapResource, id) : nullptr;
    if (r == nullptr) {
        why = "no bitmap resource " + hex(id);
        return std::nullopt;
    }
    std::optional<Bytes> dib = pe.fileBytes(r->rva, r->size);
    if (!dib) {
        why = "the data of bitmap " + hex(id) + " lies outside the file";
        return std::nullopt;
    }
    return decodeDib(*dib, why);
}

// An image that does not parse gives a report with the file name and the error alone. Everything
// found after that point is a problem inside an otherwise filled report.
ModuleReport inspectModule(Bytes file, const std::string& fileName)
{
    ModuleReport report{.file = fileName};
    const PeImage pe = PeImage::parse(file);
    if (!pe.ok()) {
        report.error = pe.error;
        return report;
    }
    // Reported as an error, but the reading goes on, since the exports are looked up in the same
    // way.
    if (!pe.isDll()) report.problems.push_back({.rank = Rank::error, .text = "the image is not marked as a DLL"});
    Reader(pe, report).readModule();

    // A damaged table can repeat one fault thousands of times: say it once.
    std::vector<Problem> problems;
    std::map<std::pair<Rank, std::string>, size_t> seen; // problem -> its place in `problems`
    // Runs in step with `problems`: the same index gives a problem and the number of times it was
    // met.
    std::vector<size_t> repeats;
    for (Problem& p : report.problems) {
        // The key is built as a copy of the text, so moving p into `problems` afterwards leaves
        // the map intact. The size passed is the place the problem will take if it is new.
        auto [at, fresh] = seen.try_emplace({p.rank, p.text}, problems.size());
        if (fresh) {
            problems.push_back(std::move(p));
            repeats.push_back(1);
        } else {
            ++repeats[at->second];
        }
    }
    // The counts are added only after all problems are compared. The problems A, B, A come out as
    // "A (2 times)" and "B", in the order of their first appearance.
    for (size_t i = 0; i < problems.size(); ++i) {
        if (repeats[i] > 1) problems[i].text += " (" + std::to_string(repeats[i]) + " times)";
    }
    report.problems = std::move(problems);
    return report;
}

} // namespace gau
