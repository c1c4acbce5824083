// The shell's wide entries that the shell32 of Windows 95 and 98 is not documented to export.
// They are looked up in the loaded shell32 when a wide path runs instead of being imported: an
// import that a system lacks keeps the whole program or library from loading there.
#pragma once

#include <windows.h>
#include <shlobj.h>

using BrowseForFolderWFunction = LPITEMIDLIST(WINAPI*)(LPBROWSEINFOW);
using PathFromIDListWFunction = BOOL(WINAPI*)(LPCITEMIDLIST, LPWSTR);
using ShellExecuteWFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using SpecialFolderPathWFunction = BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL);
using SpecialFolderPathAFunction = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);

// SHBrowseForFolderW, or null when shell32 is not loaded or does not export it.
BrowseForFolderWFunction ShellBrowseForFolderW();
// SHGetPathFromIDListW, or null when shell32 is not loaded or does not export it.
PathFromIDListWFunction ShellPathFromIDListW();
// ShellExecuteW, or null when shell32 is not loaded or does not export it.
ShellExecuteWFunction ShellExecuteWide();
// SHGetSpecialFolderPathW and SHGetSpecialFolderPathA, or null when shell32 is not loaded or
// does not export them (the shell of Windows 95 without the desktop update).
SpecialFolderPathWFunction ShellSpecialFolderPathW();
SpecialFolderPathAFunction ShellSpecialFolderPathA();
