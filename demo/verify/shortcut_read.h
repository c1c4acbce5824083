// Reading shell shortcuts back. COM must be initialised on the calling thread.
#pragma once

#include <string>

// The target path stored in the shortcut file at path; false when it cannot be loaded.
bool ReadShortcutTarget(const std::wstring& path, std::wstring* target);
