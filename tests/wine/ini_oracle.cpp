// The bench's reader of panel files against the Windows profile functions,
// which the simulator reads panel.cfg with. Each row of the table is written
// to a file in the working folder, read by GetPrivateProfileSectionNames,
// GetPrivateProfileSection and GetPrivateProfileString and by the bench's
// readIni, and both are printed the same way (bench::profileDump): the two
// must agree byte for byte.
//
//     ini_oracle                    every row; exit 1 on any difference
//     ini_oracle FILE...            those files (the panel corpus) instead
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel_config.h"

extern "C" {
// Declared by hand, so each signature and its __stdcall must match kernel32; on 32-bit x86 the
// convention also decides the name that is linked. A null key asks this function for the list of
// the section's keys instead of a value.
__declspec(dllimport) uint32_t __stdcall GetPrivateProfileStringA(const char* section, const char* key,
                                                                  const char* fallback, char* buffer, uint32_t size,
                                                                  const char* file);
__declspec(dllimport) uint32_t __stdcall GetPrivateProfileSectionA(const char* section, char* buffer, uint32_t size,
                                                                   const char* file);
__declspec(dllimport) uint32_t __stdcall GetPrivateProfileSectionNamesA(char* buffer, uint32_t size, const char* file);
__declspec(dllimport) uint32_t __stdcall GetFullPathNameA(const char* name, uint32_t size, char* buffer, char** part);
}

namespace {

struct Row {
    // Points into a string literal, so it stays valid for the whole run. Its length is counted up
    // to the first zero byte, so a row's text cannot hold one.
    std::string_view text;
    const char* why;
};

// Files whose reading the simulator's panels lean on, and the corners where
// a reader of its own could part from the profile functions.
const Row rows[] = {
    {"[Window00]\nsize_mm=640,480\ngauge00=A!b, 1, 2\n", "plain, LF"},
    {"[Window00]\r\nsize_mm=640,480\r\ngauge00=A!b, 1, 2\r\n", "CRLF"},
    {"\xEF\xBB\xBF[Window00]\r\nsize_mm=640\r\n", "a UTF-8 byte-order mark"},
    {"[Window00]\nsize_mm=1\n[WINDOW00]\nsize_mm=2\nident=3\n", "a section again in another case: the first counts"},
    {"[Window00]\nvisible=1\nVISIBLE=0\nVisible = 2\n", "a key again in another case: the first counts"},
    {"[Window00]\n   size_mm   =   640 , 480   \t\n\tident\t=\tMAIN\t\n", "blanks around keys and values"},
    {"[Window00]\n; a comment\n// flight instruments\n# hash\nident=1 ; not a comment\nsize_mm=1 // a note\n",
     "comment lines, and comment marks after a value"},
    {"[Window00]\njust words\nident=1\n   \nmore words here\n", "lines without '='"},
    {"[Window00]\n=first\n=second\nident=1\n=third\n", "entries with no key"},
    {"[Window00]\na=\"quoted\"\nb='single'\nc=\"mixed'\nd=\"\ne=\"\"\nf= \" padded \" \ng=\"in\"side\"\n",
     "quotes around values"},
    {"[ Window00 ]\nident=1\n[Window01]trailing words\nident=2\n[unclosed\nident=3\n[]\nident=4\n[a]b]\nident=5\n",
     "odd section lines"},
    {"ident=0\nsize_mm=1\n[Window00]\nident=1\n", "entries before the first section"},
    {"[Window00]\rident=1\rsize_mm=2\r\n\r\n\r\ngauge00=A!b,1,2\n\n", "lone CR line ends, blank lines"},
    {"[Window00]\nident=1\n\x1a", "the end-of-file mark"},
    {"[Window00]\nident=a=b=c\nsize_mm=640,480", "'=' in a value, no line end at the end"},
    {"[Window Titles]\r\nWindow00=Main "
     "panel\r\nWindow01=GPS\r\n\r\n[Window00]\r\nfile=main.bmp\r\nfile_1024=main_1024.bmp\r\n"
     "size_mm=1024\r\nposition=7\r\nvisible=1\r\nident=MAIN_PANEL\r\ngauge00=ORV_Tachometer!ORV_Tachometer, 10, 10\r\n"
     "gauge01=Other!Clock,  200,20,60\r\n\r\n[Vcockpit01]\r\nBackground_color=0,0,0\r\nsize_mm=512,512\r\n"
     "visible=0\r\npixel_size=512,512\r\ntexture=$VC01\r\ngauge00=ORV_AirCrank!ORV_AirCrank, 0,0,128\r\n",
     "a panel file in the usual style"},
    {"[Window00]\n\t[Window01]\nident=1\n  [Window02]  \nident=2\n", "section lines after blanks"},
    {"[Window00]\nident=1\n[window00]\n[Window00]\nident=2\n", "a section three times, the later ones empty"},
    {"[Window00] ; a note\n\t\t\nident =\nsize_mm = \t\n;\n=\n//gauge00=A!b,1,2\n", "empty values, a bare ';' and '='"},
    {"\xEF\xBB\xBF\r\nident=0\r\n[Window00]\r\nIDENT=1\r\n[window00]\r\nident=2\r\n",
     "a byte-order mark before a blank line"},
    {"[Window00]\nident='\nsize_mm=\"\"\nvisible=''\n", "quotes alone and quotes around nothing"},
};

// Works down by name: the section names, then for each section its raw lines, its keys and one
// value per key. A name listed twice is looked up twice, with the same result. The layout built
// here is compared with that of profileDump, so the two must change together.
std::string profile(const std::string& file)
{
    // Shared by the profile calls below, each of which overwrites it, so names, keys and values
    // are copied into strings before the next call.
    std::vector<char> buffer(1 << 16);
    const uint32_t size = uint32_t(buffer.size());
    std::vector<std::string> names;
    const uint32_t n = GetPrivateProfileSectionNamesA(buffer.data(), size, file.c_str());
    // The list is zero-terminated strings in a row, with one more zero after the last. For "AB"
    // and "C", n is 5: p goes from offset 0 to 3, then to 5, and stops. The step reads
    // names.back(), the string the body has just added.
    for (const char *p = buffer.data(); p < buffer.data() + n && *p; p += names.back().size() + 1)
        names.emplace_back(p);
    std::string out;
    for (const std::string& name : names) {
        out += "[" + name + "]\n";
        const uint32_t s = GetPrivateProfileSectionA(name.c_str(), buffer.data(), size, file.c_str());
        std::vector<std::string> keys;
        // The raw entries show a difference in how a line is taken, even where the values looked
        // up by key agree.
        for (const char* p = buffer.data(); p < buffer.data() + s && *p; p += std::string_view(p).size() + 1)
            out += std::string(p) + "\n";
        const uint32_t k = GetPrivateProfileStringA(name.c_str(), nullptr, "", buffer.data(), size, file.c_str());
        for (const char *p = buffer.data(); p < buffer.data() + k && *p; p += keys.back().size() + 1)
            keys.emplace_back(p);
        for (const std::string& key : keys) {
            // The fallback "\x01" tells a missing key from an empty value: "ident =" gives an
            // empty string and prints "ident -> ", while a key that is not found gives the
            // fallback back and prints "(none)".
            const uint32_t v =
                GetPrivateProfileStringA(name.c_str(), key.c_str(), "\x01", buffer.data(), size, file.c_str());
            const std::string value(buffer.data(), v);
            out += key + " -> " + (value == "\x01" ? "(none)" : value) + "\n";
        }
    }
    return out;
}

// Returns an empty string both for a file that cannot be opened and for one with no bytes; main
// refuses the two alike.
std::string readAll(const std::string& name)
{
    std::string bytes;
    // Binary mode, since text mode on Windows would turn CR LF into LF and stop at a 0x1A byte.
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return bytes;
    char chunk[4096];
    // A file of 9000 bytes is appended as 4096, 4096 and 808; the next read gives 0 and ends the
    // loop.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    // The table, each row written to a file of its own; or the files named.
    std::vector<std::string> files, whys, texts;
    if (argc > 1) {
        for (int k = 1; k < argc; ++k) {
            files.push_back(argv[k]);
            whys.push_back(argv[k]);
            texts.push_back(readAll(argv[k]));
            if (texts.back().empty()) {
                std::printf("cannot read %s\n", argv[k]);
                return 1;
            }
        }
    }
    int number = 0;
    // With files named on the command line the span is empty, so the table is neither written nor
    // compared.
    for (const Row& row : argc > 1 ? std::span<const Row>() : std::span<const Row>(rows)) {
        const std::string name = "ini-oracle-" + std::to_string(++number) + ".ini";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        // The close is checked too, because buffered bytes may fail to reach the disk only then,
        // and it must come before the profile functions open the file.
        if (!f || std::fwrite(row.text.data(), 1, row.text.size(), f) != row.text.size() || std::fclose(f) != 0) {
            std::printf("cannot write %s\n", name.c_str());
            return 1;
        }
        files.push_back(name);
        whys.push_back(row.why);
        texts.emplace_back(row.text);
    }
    int failed = 0;
    // Counts again from 1, so in a table run the report's number 3 is the row in ini-oracle-3.ini.
    number = 0;
    for (size_t k = 0; k < files.size(); ++k) {
        ++number;
        const char* why = whys[k].c_str();
        char full[1024];
        // The profile functions look for a bare file name in the Windows folder, not the working
        // one, so they need the full path.
        if (GetFullPathNameA(files[k].c_str(), sizeof full, full, nullptr) == 0) return 1;
        const std::string windows = profile(full);
        const bench::IniRead read = bench::readIni(texts[k]);
        // A refusal counts as a difference whatever Windows reads: the profile's dump is empty or
        // starts with "[", never with "error: ".
        const std::string ours = read.error ? "error: " + read.error->text + "\n" : bench::profileDump(read.file);
        if (windows == ours) {
            std::printf("same   %2d  %s\n", number, why);
            continue;
        }
        ++failed;
        std::printf("DIFFER %2d  %s\n--- Windows:\n%s--- bench:\n%s---\n", number, why, windows.c_str(),
                    ours.c_str());
    }
    std::printf("%d of %d files read differently\n", failed, number);
    return failed ? 1 : 0;
}
