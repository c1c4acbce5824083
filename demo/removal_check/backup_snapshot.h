// The values an installation replaced, as its "\OrreryUIPrev" backup keys hold them. Taken
// before the uninstall, so that afterwards the checker knows what must be back in place.
#pragma once

#include <string>
#include <vector>

struct BackedUpValue {
  std::wstring root;  // long root name, as the configuration writes it
  std::wstring key;   // the key the value belongs in (without "\OrreryUIPrev")
  std::wstring name;  // empty: the default value
  std::wstring text;  // as registry_read.h renders it
};

// UTF-8, one value a line: root, key, name and text separated by TAB; backslash, TAB and line
// breaks escaped. False when the file cannot be written or read.
bool SaveBackups(const std::wstring& path, const std::vector<BackedUpValue>& values);
bool LoadBackups(const std::wstring& path, std::vector<BackedUpValue>* values);
