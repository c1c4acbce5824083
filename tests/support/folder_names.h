// Folder names beyond ASCII for the tests of international paths, and whether the family under
// test can name them at all; for unit and end-to-end tests alike.
#pragma once

#include <string>
#include <vector>

// The names the tests use: Cyrillic, Greek and CJK levels in one path (no single code page holds
// them all), and one of Western code-page characters that are partly outside Latin-1 ("€").
std::vector<std::wstring> InternationalFolderNames();

// True when the system family under test can name path: always on the NT family; on the 9x
// family only when every character has a place in the system's code page and comes back
// unchanged from it.
bool FamilyCanName(const std::wstring& path);

// A last folder level that the family under test cannot make below parent: a name with "*" on
// the NT family, one that takes the path past the narrow calls' length limit on the 9x family.
std::wstring UnmakeableFolderName(const std::wstring& parent);

// A fresh folder "<temp>\auralis_<tag>_<process id>\<name>" (every level made with the wide
// calls), removed with everything in it, from the top level down, when destroyed.
class NamedTestFolder {
 public:
  NamedTestFolder(const std::wstring& tag, const std::wstring& name);
  ~NamedTestFolder();
  NamedTestFolder(const NamedTestFolder&) = delete;
  NamedTestFolder& operator=(const NamedTestFolder&) = delete;

  // The folder itself (empty when it could not be made), and a file or folder in it.
  const std::wstring& path() const { return path_; }
  std::wstring At(const std::wstring& relative) const { return path_ + L"\\" + relative; }

 private:
  std::wstring top_;
  std::wstring path_;
};
