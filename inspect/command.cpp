/*
 * Turns a command line into reports on a list of module files. inspectCommand sorts the arguments
 * first and touches no file until all of them are accepted; then it takes each file through
 * readModuleFile, inspectModule, one of the two report writers and, if asked, writePictures.
 * Reports go to one stream and complaints to the other, so the JSON stays parseable when a file
 * fails. The status starts at 0 and, once a file sets it to 1, stays there.
 */
#include "command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "format.h"
#include "inspect.h"
#include "pictures.h"

namespace gau {

namespace {

int usage(std::ostream& err)
{
    err << "usage: gau-inspect [--json] [--pictures <folder>] <module.gau>...\n";
    return 2;
}

// `size` is either empty or a phrase with its own trailing comma and space, such as "70000000
// bytes, ", because it is set directly before "more than".
std::string tooLarge(const std::string& path, const std::string& size)
{
    return "cannot read " + printable(path) + ": " + size + "more than the " + std::to_string(moduleFileLimit >> 20) + " MiB (" +
           std::to_string(moduleFileLimit) + " bytes) gau-inspect reads of a module";
}

} // namespace

std::optional<std::vector<uint8_t>> readModuleFile(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + printable(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on every return below, the failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        why = "cannot read " + printable(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Opening a directory for reading succeeds, so it has to be told apart here.
    if (S_ISDIR(st.st_mode)) {
        why = "cannot read " + printable(path) + ": a directory, not a file";
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > moduleFileLimit) {
        why = tooLarge(path, std::to_string(st.st_size) + " bytes, ");
        return std::nullopt;
    }
    // Devices and pipes tell no size: read until the end, one byte past the
    // limit at most. A regular file may still grow while it is read.
    std::vector<uint8_t> bytes;
    constexpr size_t chunk = 1 << 16;
    for (;;) {
        const size_t have = bytes.size();
        // At the top of the loop `have` is at most the limit, so `want` is at least 1; a request
        // for 0 bytes would return 0 and pass for the end of the file. With exactly the limit
        // read, one more byte is asked for: getting none accepts the file, getting one refuses it.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk, moduleFileLimit + 1 - have));
        bytes.resize(have + want);
        const ssize_t got = ::read(fd, bytes.data() + have, want);
        // Interrupted before any byte arrived: drop the room just added and ask again.
        if (got < 0 && errno == EINTR) {
            bytes.resize(have);
            continue;
        }
        if (got < 0) {
            why = "cannot read " + printable(path) + ": " + std::strerror(errno);
            return std::nullopt;
        }
        bytes.resize(have + static_cast<size_t>(got));
        if (got == 0) return bytes;
        if (bytes.size() > moduleFileLimit) {
            why = tooLarge(path, "");
            return std::nullopt;
        }
    }
}

int inspectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool json = false;
    std::string pictures;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options may stand before, between or after the files. "--pictures" as the last argument
        // has no folder to take, so it falls through to the dash test and ends as a wrong command
        // line, status 2; asking for help prints the same text with status 0.
        if (arg == "--json") json = true;
        else if (arg == "--pictures" && i + 1 < args.size()) pictures = args[++i];
        else if (arg == "--help" || arg == "-h") return usage(err), 0;
        else if (!arg.empty() && arg[0] == '-') return usage(err);
        else files.push_back(arg);
    }
    if (files.empty()) return usage(err);

    // Several files make a JSON array; its separator comes before every
    // element but the first written, whichever files could not be read.
    const bool array = files.size() > 1;
    int status = 0;
    size_t reported = 0;
    if (json && array) out << "[\n";
    for (size_t f = 0; f < files.size(); ++f) {
        std::string why;
        const std::optional<std::vector<uint8_t>> bytes = readModuleFile(files[f], why);
        if (!bytes) {
            err << "gau-inspect: " << why << "\n";
            status = 1;
            continue;
        }
        const ModuleReport report = inspectModule(*bytes, files[f]);
        // A file that was read but is no usable module still gets a report, which carries the
        // error; only a file that could not be read at all has none.
        if (!report.error.empty()) status = 1;
        // jsonReport ends with a line break, so the comma opens the line of the next element.
        if (json) out << (reported > 0 ? "," : "") << jsonReport(report);
        else out << (reported > 0 ? "\n" : "") << textReport(report);
        ++reported;
        if (!pictures.empty() && report.error.empty()) {
            const PicturesWritten written = writePictures(report, *bytes, pictures, files);
            for (const std::string& line : written.lines) err << "gau-inspect: " << line << "\n";
            if (!written.all) status = 1;
        }
    }
    if (json && array) out << "]\n";
    out.flush();
    return status;
}

} // namespace gau
