// A library planted beside the program or in its current directory is never loaded for a
// system library, and once the current directory is out of the search, a bare name is not
// looked for there.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/build_paths.h"
#include "support/scratch_directory.h"
#include "support/text.h"
#include "system/library.h"
#include "system/media_runtime.h"
#include "system/system_library.h"

namespace {

bool PlantedLoaded() {
  char value[8] = {};
  return GetEnvironmentVariableA("PLANTED_LIBRARY_LOADED", value, sizeof value) != 0;
}

std::wstring ProgramDirectory() {
  wchar_t path[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory = path;
  return directory.substr(0, directory.find_last_of(L"\\/"));
}

TEST(LibrarySearch, SystemLibrariesComeFromTheSystemDirectoryOnly) {
  const std::wstring planted = WindowsPathOf(PLANTED_LIBRARY_DLL);
  ScratchDirectory current(L"planted current");
  const std::wstring besideProgram = ProgramDirectory() + L"\\wmvcore.dll";
  ASSERT_TRUE(CopyFileW(planted.c_str(), current.At(L"wmvcore.dll").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(planted.c_str(), besideProgram.c_str(), FALSE));
  wchar_t previous[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(current.path().c_str()));
  SetEnvironmentVariableA("PLANTED_LIBRARY_LOADED", nullptr);

  // The bare name would take the planted one: the test can see a planted load.
  HMODULE bare = LoadLibraryW(L"wmvcore.dll");
  EXPECT_TRUE(PlantedLoaded()) << "the planted library beside the program is found by name";
  if (bare) FreeLibrary(bare);
  SetEnvironmentVariableA("PLANTED_LIBRARY_LOADED", nullptr);

  MediaRuntimeAvailable();
  EXPECT_FALSE(PlantedLoaded()) << "the media probe loaded the planted wmvcore.dll";
  void* module = OpenSystemLibrary(u"wmvcore.dll");
  EXPECT_FALSE(PlantedLoaded());
  if (module) CloseLibrary(module);
  EXPECT_EQ(OpenSystemLibrary(nullptr), nullptr);

  SetCurrentDirectoryW(previous);
  DeleteFileW(besideProgram.c_str());
}

// The last test of the program: the change lasts for the process.
TEST(LibrarySearch, TheCurrentDirectoryLeavesTheSearch) {
  const std::wstring planted = WindowsPathOf(PLANTED_LIBRARY_DLL);
  ScratchDirectory current(L"planted search");
  ASSERT_TRUE(CopyFileW(planted.c_str(), current.At(L"planted_probe.dll").c_str(), FALSE));
  wchar_t previous[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(current.path().c_str()));
  SetEnvironmentVariableA("PLANTED_LIBRARY_LOADED", nullptr);

  HMODULE before = LoadLibraryW(L"planted_probe.dll");
  EXPECT_NE(before, nullptr) << "before, the current directory is searched";
  if (before) FreeLibrary(before);
  SetEnvironmentVariableA("PLANTED_LIBRARY_LOADED", nullptr);

  ASSERT_TRUE(RemoveCurrentDirectoryFromLibrarySearch()) << "Wine has both entries";
  HMODULE after = LoadLibraryW(L"planted_probe.dll");
  EXPECT_EQ(after, nullptr);
  EXPECT_FALSE(PlantedLoaded());
  if (after) FreeLibrary(after);
  // A directory the program trusts takes the current directory's place.
  ScratchDirectory trusted(L"trusted search");
  ASSERT_TRUE(CopyFileW(planted.c_str(), trusted.At(L"trusted_probe.dll").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(planted.c_str(), current.At(L"trusted_probe.dll").c_str(), FALSE));
  EXPECT_TRUE(AddTrustedLibraryDirectory(Wide(trusted.path())));
  HMODULE fromTrusted = LoadLibraryW(L"trusted_probe.dll");
  ASSERT_NE(fromTrusted, nullptr);
  wchar_t loadedFrom[MAX_PATH + 1] = {};
  GetModuleFileNameW(fromTrusted, loadedFrom, MAX_PATH);
  EXPECT_EQ(std::wstring(loadedFrom), trusted.At(L"trusted_probe.dll"));
  FreeLibrary(fromTrusted);
  EXPECT_EQ(LoadLibraryW(L"planted_probe.dll"), nullptr) << "the current directory stays out";
  EXPECT_FALSE(AddTrustedLibraryDirectory(WideString(u"")));
  // A system library by its bare name still loads.
  HMODULE system = LoadLibraryW(L"version.dll");
  EXPECT_NE(system, nullptr);
  if (system) FreeLibrary(system);
  SetCurrentDirectoryW(previous);
}

}  // namespace
