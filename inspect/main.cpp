// gau-inspect [--json] [--pictures <folder>] <module.gau>...
//
// Prints what each gauge module holds: its gauges with their element trees
// and mouse areas, its bitmaps, version strings and imports. The files are
// read as data; nothing in them runs. With --pictures it also writes, per
// module, a contact sheet of its bitmaps and, per gauge, its background with
// the mouse areas drawn over it. The exit status is told in command.h.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"

int main(int argc, char** argv)
{
    // A write past the file size limit (ulimit -f) fails as any other write
    // does, instead of ending the program with its temporary file left.
    std::signal(SIGXFSZ, SIG_IGN);
    return gau::inspectCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
