// gau-inspect [--json] [--pictures <folder>] <module.gau>...
//
// Prints what each gauge module holds: its gauges with their element trees
// and mouse areas, its bitmaps, version strings and imports. The files are
// read as data; nothing in them runs. With --pictures it also writes, per
// module, a contact sheet of its bitmaps and, per gauge, its background with
// the mouse areas drawn over it. The exit status is told in command.h.
#include <iostream>
#include <string>
#include <vector>

#include "command.h"

int main(int argc, char** argv)
{
    return gau::inspectCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
