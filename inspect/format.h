// The report for a person (text) and for programs (JSON).
#pragma once

#include <string>

#include "report.h"

namespace gau {

std::string textReport(const ModuleReport& report);
std::string jsonReport(const ModuleReport& report);

// How a mouse row responds, as the report and the pictures label it:
// "key 0x1015C", "callback", "key 0x102FC + callback" or "nothing".
std::string respondsWith(const MouseRow& row);

// Text from a file or the command line (a name, a path) as it may reach a
// terminal: anything outside printable ASCII shown as \xNN.
std::string printable(const std::string& s);

// A double as the shortest text that reads back to the same value.
std::string number(double value);

} // namespace gau
