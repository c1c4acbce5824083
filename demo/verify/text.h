// Text helpers of the checker: UTF-8 (pugixml, the console) and UTF-16 (Win32) and
// comparisons that ignore case the way the file system and the registry do.
#pragma once

#include <string>

std::wstring WideFromUtf8(const char* text);
std::string Utf8FromWide(const std::wstring& text);
bool SameText(const std::wstring& a, const std::wstring& b);  // ignoring case
std::wstring Lower(const std::wstring& text);
