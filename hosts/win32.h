// The few Win32 functions the Windows hosts use (the bench's loader and the
// Windows-side tests), declared here rather than taken from the platform's
// headers.
#pragma once

#include <cstdint>

namespace win32 {

using Module   = void*;
using Resource = void*;
using EnumNamesProc = int(__stdcall*)(Module module, const char* type, char* name, intptr_t param);

// MAKEINTRESOURCE: a small integer passed where a name is expected.
inline const char* intResource(uint32_t id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }
inline bool isIntResource(const char* name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

constexpr uint32_t bitmapType  = 2;
constexpr uint32_t versionType = 16;

} // namespace win32

extern "C" {
__declspec(dllimport) win32::Module __stdcall LoadLibraryA(const char* path);
__declspec(dllimport) void* __stdcall GetProcAddress(win32::Module module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(win32::Module module);
__declspec(dllimport) win32::Resource __stdcall FindResourceA(win32::Module module, const char* name, const char* type);
__declspec(dllimport) void* __stdcall LoadResource(win32::Module module, win32::Resource resource);
__declspec(dllimport) void* __stdcall LockResource(void* loaded);
__declspec(dllimport) uint32_t __stdcall SizeofResource(win32::Module module, win32::Resource resource);
__declspec(dllimport) uint32_t __stdcall GetModuleFileNameA(win32::Module module, char* path, uint32_t size);
__declspec(dllimport) uint32_t __stdcall GetLastError();
__declspec(dllimport) int __stdcall EnumResourceNamesA(win32::Module module, const char* type,
                                                       win32::EnumNamesProc proc, intptr_t param);
}
