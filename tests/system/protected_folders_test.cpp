// The protected folders as this machine names them, read through the shell and the system,
// under their long and short names; and the full form of a path the executing run compares its
// plan path by.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "support/scratch_directory.h"
#include "support/text.h"
#include "system/path_spellings.h"
#include "system/protected_folders.h"

namespace {

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path))) return L"";
  return path;
}

std::wstring ShortPath(const std::wstring& path) {
  wchar_t shortName[MAX_PATH] = {};
  const DWORD n = GetShortPathNameW(path.c_str(), shortName, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? L"" : std::wstring(shortName, n);
}

// The last level's name of a path.
std::wstring LastName(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }

int ShortNamesRead(const ProtectedPlaces& places) {
  int read = 0;
  for (const ProtectedPlace& place : places) read += place.shortNameRead ? 1 : 0;
  return read;
}

TEST(ReadProtectedFolders, TheSystemsFoldersAndTheirShortNamesAreRefused) {
  ProtectedPlaces folders;
  ReadProtectedFolders(&folders);
  wchar_t windows[MAX_PATH];
  const std::wstring windowsDir(windows, GetWindowsDirectoryW(windows, MAX_PATH));
  wchar_t system[MAX_PATH];
  const std::wstring systemDir(system, GetSystemDirectoryW(system, MAX_PATH));
  const std::wstring programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
  ASSERT_FALSE(programFiles.empty());
  struct Case {
    std::wstring path;
    bool refused;
  } cases[] = {
      {windowsDir, true},
      {systemDir, true},
      {programFiles, true},
      {programFiles + L"\\.", true},
      {ShellFolder(CSIDL_FONTS), true},
      {ShellFolder(CSIDL_PROGRAMS), true},
      {ShellFolder(CSIDL_DESKTOPDIRECTORY), true},
      {ShellFolder(CSIDL_APPDATA), true},
      {programFiles + L"\\Auralis2", false},
      {systemDir + L"\\auralis_component.dll", false},
      {ShellFolder(CSIDL_PROGRAMS) + L"\\Auralis2", false},
  };
  for (const Case& c : cases) {
    if (c.path.empty()) continue;  // a folder this family's shell does not know
    EXPECT_EQ(ProtectedPathRefusal(Wide(c.path), &folders) != nullptr, c.refused) << Text(c.path);
  }
  // Under their short names the program files folder and the common files folder in it are the
  // same folders, also when a path names some of their levels long and others short.
  const std::wstring shortProgramFiles = ShortPath(programFiles);
  ASSERT_FALSE(shortProgramFiles.empty());
  EXPECT_NE(ProtectedPathRefusal(Wide(shortProgramFiles), &folders), nullptr)
      << Text(shortProgramFiles);
  const std::wstring common = ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
  const std::wstring shortCommon = ShortPath(common);
  if (!shortCommon.empty()) {
    for (const std::wstring& path : {shortCommon, programFiles + L"\\" + LastName(shortCommon),
                                     shortProgramFiles + L"\\" + LastName(common)})
      EXPECT_NE(ProtectedPathRefusal(Wide(path), &folders), nullptr) << Text(path);
  }
}

// A protected folder of three levels below a scratch folder: two long names with short ones
// and one that is short already.
class ShortNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    folder_ = scratch_.At(L"Protected Long Folder\\Inner Long Level\\Deep");
    ASSERT_TRUE(MakeDirectories(folder_));
    ASSERT_TRUE(MakeDirectories(scratch_.At(L"Protected Long Sibling")));
    shortFolder_ = ShortPath(folder_);
    ASSERT_FALSE(shortFolder_.empty());
    // Each level's short name, as the system gives them.
    top_ = LastName(ShortPath(scratch_.At(L"Protected Long Folder")));
    inner_ = LastName(ShortPath(scratch_.At(L"Protected Long Folder\\Inner Long Level")));
    sibling_ = LastName(ShortPath(scratch_.At(L"Protected Long Sibling")));
    ASSERT_NE(top_, L"Protected Long Folder") << "the file system gives no short names";
    ASSERT_NE(inner_, L"Inner Long Level");
    AddProtectedPlace(Wide(folder_), "the test's folder", &places_);
    ASSERT_EQ(places_.Count(), 1);
  }

  ScratchDirectory scratch_{L"protected names"};
  std::wstring folder_, shortFolder_, top_, inner_, sibling_;
  ProtectedPlaces places_;
};

TEST_F(ShortNames, EverySpellingOfTheFolderOrAFolderThatHoldsItIsRefused) {
  std::wstring lower = scratch_.At(top_ + L"\\" + inner_);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  std::wstring slashes = shortFolder_;
  for (wchar_t& c : slashes)
    if (c == L'\\') c = L'/';
  struct Case {
    std::wstring path;
    bool refused;
  } cases[] = {
      {folder_, true},
      {shortFolder_, true},
      {scratch_.At(top_ + L"\\Inner Long Level\\Deep"), true},
      {scratch_.At(L"Protected Long Folder\\" + inner_ + L"\\Deep"), true},
      {scratch_.At(top_ + L"\\" + inner_), true},
      {scratch_.At(top_), true},
      {lower, true},
      {slashes, true},
      {scratch_.At(top_ + L".\\" + inner_ + L" \\"), true},
      {scratch_.At(top_ + L"\\x\\..\\" + inner_), true},
      {shortFolder_ + L"\\a.txt", false},
      {scratch_.At(top_ + L"\\" + inner_ + L"\\Deep\\More"), false},
      {scratch_.At(top_ + L"\\Other"), false},
      {scratch_.At(sibling_), false},
      {scratch_.At(L"Protected Long Sibling"), false},
      {scratch_.At(inner_), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProtectedPathRefusal(Wide(c.path), &places_) != nullptr, c.refused) << Text(c.path);
}

// The short names are asked for only by a path that could spell the folder with them; a
// path that cannot leaves them unread, and the refusal is the same once they are.
TEST_F(ShortNames, AreReadOnlyForAPathThatCouldSpellTheFolder) {
  for (const std::wstring& path :
       {scratch_.At(L"Protected Long Sibling\\a.txt"), scratch_.At(L"Protected Long Folder\\Inner Level Other"),
        scratch_.At(L"Protected Long Folder\\Inner Long Level\\Deep\\More\\a.txt"),
        std::wstring(L"Q:\\Protected Long Folder")})
    EXPECT_EQ(ProtectedPathRefusal(Wide(path), &places_), nullptr) << Text(path);
  EXPECT_EQ(ShortNamesRead(places_), 0);
  EXPECT_STREQ(ProtectedPathRefusal(Wide(scratch_.At(top_)), &places_), "the test's folder");
  EXPECT_EQ(ShortNamesRead(places_), 1);
  EXPECT_STREQ(ProtectedPathRefusal(Wide(shortFolder_), &places_), "the test's folder");
}

TEST(ReadFullPath, ResolvesAgainstTheCurrentDirectory) {
  ScratchDirectory scratch;
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_TRUE(SetCurrentDirectoryW(scratch.path().c_str()));
  WideString full(u"untouched");
  const bool read = ReadFullPath(WideString(u"sub\\..\\plan.txt"), &full);
  SetCurrentDirectoryW(current);
  ASSERT_TRUE(read);
  wchar_t expected[MAX_PATH];
  GetFullPathNameW(scratch.At(L"plan.txt").c_str(), MAX_PATH, expected, nullptr);
  EXPECT_EQ(Std(full), std::wstring(expected));
  WideString untouched(u"untouched");
  EXPECT_FALSE(ReadFullPath(WideString(u""), &untouched));
  EXPECT_EQ(Std(untouched), L"untouched");
}

}  // namespace
