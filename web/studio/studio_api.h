// What the studio's calls in the page's core share: the export attribute,
// the text buffer the page reads messages and results from
// (web_studio_text), and byte views of the page's arguments.
#pragma once

#include <string>
#include <string_view>

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace studio {

std::string_view view(const char* bytes, int length);
// Leaves `message` in the text buffer; returns 0.
int refuse(std::string message);

} // namespace studio
