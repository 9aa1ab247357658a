// The gau-inspect command, apart from its main so that tests run it whole:
//
//   gau-inspect [--json] [--pictures <folder>] <module.gau>...
//
// Exit status: 0 when every file was read as a module and every picture
// written; 1 when a file could not be read (missing, a directory, too large,
// no 32-bit image) or a picture could not be written; 2 for a wrong command
// line. A file that cannot be read is named on the error stream and the
// others are still read.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace gau {

// The most gau-inspect reads of a module file: far above any gauge module
// (the largest of the project is under 1 MiB).
constexpr uint64_t moduleFileLimit = uint64_t{64} << 20;

// The bytes of a module file, or nothing and why not: a directory is not a
// file; a file of more than moduleFileLimit bytes is refused unread; devices and
// pipes are read up to the same limit. `why` names the file.
std::optional<std::vector<uint8_t>> readModuleFile(const std::string& path, std::string& why);

// Runs the command on its arguments (without the program's name), reports to
// `out`, everything else to `err`; returns the exit status.
int inspectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace gau
