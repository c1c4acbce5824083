// Binding the component runtime: where it is found, what a refusing or incomplete library
// leaves behind, and which calls the runtime object receives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/runtime_loader.h"
#include "runtime_fixtures.h"
#include "support/folder_names.h"
#include "support/scratch_directory.h"

namespace {

std::string SharedPathVariable() {
  char value[1024] = {0};
  if (GetEnvironmentVariableA("IXA_SHARED_PATH", value, sizeof value) == 0) return "(unset)";
  return value;
}

void SetRegistered(HKEY root, const char* key, const char* value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  if (value)
    RegSetValueExA(opened, "sharedpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::string(value).size() + 1));
  RegCloseKey(opened);
}

void RemoveRegistered() {
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\IXA");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Classes\\IXA");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "IXA");
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\IXA");
}

class RuntimeBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveRegistered();
    SetVariable("IXA_SHARED_PATH", nullptr);
    SetVariable("RUNTIME_FIXTURE_INIT", nullptr);
    SetVariable("RUNTIME_FIXTURE_NO_RUNTIME", nullptr);
    ClearFixtureLog();
  }
  void TearDown() override {
    UnbindRuntime();
    SearchUserWritablePlaces(true);
    SetUp();
  }

  // Binds the fixture through IXA_SHARED_PATH and checks the outcome and what stays loaded.
  void ExpectBind(const char* fixture, bool bound, const char* log) {
    SCOPED_TRACE(fixture);
    const std::string path = FixturePath(fixture);
    SetVariable("IXA_SHARED_PATH", path.c_str());
    EXPECT_EQ(BindRuntime(nullptr, nullptr), bound);
    EXPECT_EQ(RuntimeFactory() != nullptr, bound);
    EXPECT_EQ(ModuleLoaded(path), bound);
    EXPECT_EQ(FixtureLog(), log);
  }
};

TEST_F(RuntimeBindingTest, UnbindWithoutBindingReturnsFalse) {
  EXPECT_FALSE(UnbindRuntime());
  EXPECT_EQ(RuntimeFactory(), nullptr);
  ExpectBind("fixture_plain", true, "init;released;");
  EXPECT_TRUE(UnbindRuntime());
  EXPECT_FALSE(UnbindRuntime());
}

TEST_F(RuntimeBindingTest, LibraryWithoutAttachBindsAndUnloadsWithoutDetach) {
  ExpectBind("fixture_plain", true, "init;released;");
  ASSERT_TRUE(UnbindRuntime());
  EXPECT_EQ(RuntimeFactory(), nullptr);
  EXPECT_FALSE(ModuleLoaded(FixturePath("fixture_plain")));
  EXPECT_EQ(FixtureLog(), "init;released;shutdown;released;");
}

TEST_F(RuntimeBindingTest, AttachedLibraryIsShutDownThenDetached) {
  ExpectBind("fixture_attach", true, "attach;init;released;");
  ASSERT_TRUE(UnbindRuntime());
  EXPECT_EQ(FixtureLog(), "attach;init;released;shutdown;released;detach;");
  EXPECT_FALSE(ModuleLoaded(FixturePath("fixture_attach")));
}

TEST_F(RuntimeBindingTest, RuntimeThatNeedsNoShutdownIsNotShutDown) {
  for (const char* result : {"0", "2", "-1"}) {
    SCOPED_TRACE(result);
    ClearFixtureLog();
    SetVariable("RUNTIME_FIXTURE_INIT", result);
    ExpectBind("fixture_attach", true, "attach;init;released;");
    ASSERT_TRUE(UnbindRuntime());
    EXPECT_EQ(FixtureLog(), "attach;init;released;detach;");
  }
}

TEST_F(RuntimeBindingTest, RefusingOrIncompleteLibrariesAreUnloadedAndBindingFails) {
  ExpectBind("fixture_refuses", false, "attach;");
  ClearFixtureLog();
  ExpectBind("fixture_no_factory", false, "attach;detach;");
  ClearFixtureLog();
  SetVariable("RUNTIME_FIXTURE_NO_RUNTIME", "1");
  ExpectBind("fixture_attach", false, "attach;detach;");
  EXPECT_FALSE(UnbindRuntime());
}

TEST_F(RuntimeBindingTest, LoadFailureLeavesTheVariableAndTheFactoryAlone) {
  SetVariable("IXA_SHARED_PATH", "C:\\auralis\\no such\\ixa.dll");
  EXPECT_FALSE(BindRuntime(nullptr, nullptr));
  EXPECT_EQ(RuntimeFactory(), nullptr);
  EXPECT_EQ(SharedPathVariable(), "C:\\auralis\\no such\\ixa.dll");
}

TEST_F(RuntimeBindingTest, ConfigurationDirectoryReachesTheRuntimeWhenGiven) {
  const std::string path = FixturePath("fixture_plain");
  SetVariable("IXA_SHARED_PATH", path.c_str());
  ASSERT_TRUE(BindRuntime(u"C:\\product\\config", nullptr));
  EXPECT_EQ(FixtureLog(), "config=C:\\product\\config;init;released;");
  EXPECT_FALSE(BindRuntime(u"C:\\other", nullptr)) << "a second binding while bound";
  EXPECT_EQ(FixtureLog(), "config=C:\\product\\config;init;released;");
  ASSERT_TRUE(UnbindRuntime());
}

TEST_F(RuntimeBindingTest, AbsolutePathStaysAsLoadedInTheVariable) {
  const std::string path = FixturePath("fixture_plain");
  ScratchDirectory runtime(L"runtime dir");
  SetVariable("IXA_SHARED_PATH", path.c_str());
  ASSERT_TRUE(BindRuntime(nullptr, Wide(runtime.path()).Data()));
  EXPECT_EQ(SharedPathVariable(), path);
  EXPECT_EQ(FixtureLog(), "init;released;");
  ASSERT_TRUE(UnbindRuntime());
}

// A runtime in the runtime directory is the only one loaded: the variable, the registry and the
// current directory may name others.
TEST_F(RuntimeBindingTest, TheRuntimeDirectoryWinsOverEveryOtherPlace) {
  ScratchDirectory runtime(L"runtime dir");
  const std::string copy = Text(runtime.At(L"ixa.dll"));
  ASSERT_TRUE(CopyFileA(FixturePath("fixture_attach").c_str(), copy.c_str(), FALSE));
  const std::string planted = FixturePath("fixture_plain");
  SetVariable("IXA_SHARED_PATH", planted.c_str());
  SetRegistered(HKEY_CURRENT_USER, "Software\\IXA", planted.c_str());
  ASSERT_TRUE(BindRuntime(nullptr, Wide(runtime.path()).Data()));
  EXPECT_TRUE(ModuleLoaded(copy));
  EXPECT_FALSE(ModuleLoaded(planted));
  EXPECT_EQ(SharedPathVariable(), copy);
  ASSERT_TRUE(UnbindRuntime());
}

TEST_F(RuntimeBindingTest, RelativeNameIsLoadedThroughTheSearchAndRecordedAsRelative) {
  ScratchDirectory current(L"relative ixa");
  const std::string copy = Text(current.At(L"ixa.dll"));
  ASSERT_TRUE(CopyFileA(FixturePath("fixture_plain").c_str(), copy.c_str(), FALSE));
  char previous[MAX_PATH + 1] = {0};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(current.path().c_str()));
  const bool bound = BindRuntime(nullptr, nullptr);
  const std::string variable = SharedPathVariable();
  const bool loadedFromScratch = ModuleLoaded(copy);
  const bool unbound = UnbindRuntime();
  SetCurrentDirectoryA(previous);
  EXPECT_TRUE(bound);
  EXPECT_EQ(variable, ".\\ixa");
  EXPECT_TRUE(loadedFromScratch);
  EXPECT_TRUE(unbound);
}

// The search order: each row sets up some of the places and names the one that must win.
struct SearchCase {
  const char* label;
  const char* variable;         // IXA_SHARED_PATH; null: unset
  bool runtimeDirectoryHasIxa;  // an ixa.dll in the runtime directory
  const char* currentUser;      // "sharedpath" under HKCU\Software\IXA; null: no key; "-": key only
  const char* classesRoot;      // "sharedpath" under HKCR\IXA; null: no key
  const char* expected;         // "DIR": the runtime directory's ixa.dll
};

TEST_F(RuntimeBindingTest, SearchTakesTheFirstPlaceThatYieldsAPath) {
  ScratchDirectory runtime(L"runtime search");
  const std::string inDirectory = Text(runtime.At(L"ixa.dll"));
  ASSERT_TRUE(CopyFileA(FixturePath("fixture_plain").c_str(), inDirectory.c_str(), FALSE));
  const SearchCase cases[] = {
      {"directory wins", "C:\\env\\ixa.dll", true, "C:\\hkcu\\ixa.dll", "C:\\hkcr\\ixa.dll",
       "DIR"},
      {"variable before the registry", "C:\\env\\ixa.dll", false, "C:\\hkcu\\ixa.dll",
       "C:\\hkcr\\ixa.dll", "C:\\env\\ixa.dll"},
      {"empty variable falls through", "", false, "C:\\hkcu\\ixa.dll", nullptr,
       "C:\\hkcu\\ixa.dll"},
      {"directory without ixa.dll", nullptr, false, "C:\\hkcu\\ixa.dll", "C:\\hkcr\\ixa.dll",
       "C:\\hkcu\\ixa.dll"},
      {"classes root without user key", nullptr, false, nullptr, "C:\\hkcr\\ixa.dll",
       "C:\\hkcr\\ixa.dll"},
      {"user key without value ends the search", nullptr, false, "-", "C:\\hkcr\\ixa.dll", ""},
      {"nothing anywhere", nullptr, false, nullptr, nullptr, ""},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.label);
    RemoveRegistered();
    SetVariable("IXA_SHARED_PATH", c.variable);
    if (c.currentUser)
      SetRegistered(HKEY_CURRENT_USER, "Software\\IXA",
                    std::string(c.currentUser) == "-" ? nullptr : c.currentUser);
    if (c.classesRoot) SetRegistered(HKEY_CLASSES_ROOT, "IXA", c.classesRoot);
    const std::string directory =
        Text(c.runtimeDirectoryHasIxa ? runtime.path() : runtime.At(L"none"));
    const WideString found = FindRuntimeLibrary(Wide(directory).Data());
    const std::string expected = std::string(c.expected) == "DIR" ? inDirectory : c.expected;
    EXPECT_EQ(Narrow(found), expected);
    EXPECT_FALSE(found.IsNull());
  }
  RemoveRegistered();
  SetVariable("IXA_SHARED_PATH", nullptr);
  EXPECT_EQ(Narrow(FindRuntimeLibrary(nullptr)), "");
  EXPECT_EQ(Narrow(FindRuntimeLibrary(u"")), "");
}

// With the places an ordinary user can write turned off (a run with administrator rights),
// only the runtime directory and the machine's classes are searched: the variable, the user's
// key, the user's own classes (which HKEY_CLASSES_ROOT shows over the machine's) and a bare
// "ixa" in the current directory are never loaded.
TEST_F(RuntimeBindingTest, WithoutUserWritablePlacesOnlyTheDirectoryAndTheMachineCount) {
  ScratchDirectory runtime(L"restricted search");
  const std::string inDirectory = Text(runtime.At(L"ixa.dll"));
  ASSERT_TRUE(CopyFileA(FixturePath("fixture_plain").c_str(), inDirectory.c_str(), FALSE));
  struct Case {
    const char* label;
    bool runtimeDirectoryHasIxa;
    const char* machine;   // "sharedpath" under HKLM\Software\Classes\IXA; null: no key
    const char* expected;  // "DIR": the runtime directory's ixa.dll
  } cases[] = {
      {"user places only", false, nullptr, ""},
      {"the machine's classes", false, "C:\\hklm\\ixa.dll", "C:\\hklm\\ixa.dll"},
      {"the directory first", true, "C:\\hklm\\ixa.dll", "DIR"},
  };
  SearchUserWritablePlaces(false);
  EXPECT_FALSE(UserWritablePlacesSearched());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RemoveRegistered();
    SetVariable("IXA_SHARED_PATH", "C:\\env\\ixa.dll");
    SetRegistered(HKEY_CURRENT_USER, "Software\\IXA", "C:\\hkcu\\ixa.dll");
    SetRegistered(HKEY_CURRENT_USER, "Software\\Classes\\IXA", "C:\\user classes\\ixa.dll");
    if (c.machine) SetRegistered(HKEY_LOCAL_MACHINE, "Software\\Classes\\IXA", c.machine);
    const std::string directory =
        Text(c.runtimeDirectoryHasIxa ? runtime.path() : runtime.At(L"none"));
    const std::string expected = std::string(c.expected) == "DIR" ? inDirectory : c.expected;
    EXPECT_EQ(Narrow(FindRuntimeLibrary(Wide(directory).Data())), expected);
  }
  RemoveRegistered();

  // Nothing found: the bare name is not handed to the system's search.
  ScratchDirectory current(L"restricted current");
  const std::string planted = Text(current.At(L"ixa.dll"));
  ASSERT_TRUE(CopyFileA(FixturePath("fixture_attach").c_str(), planted.c_str(), FALSE));
  char previous[MAX_PATH + 1] = {0};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(current.path().c_str()));
  SetVariable("IXA_SHARED_PATH", planted.c_str());
  const bool bound = BindRuntime(nullptr, nullptr);
  const bool loaded = ModuleLoaded(planted);
  SetCurrentDirectoryA(previous);
  EXPECT_FALSE(bound);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(FixtureLog(), "");
}

TEST_F(RuntimeBindingTest, RegisteredPathIsReadSafely) {
  WideString path(u"untouched");
  EXPECT_FALSE(ReadRegisteredRuntimePath(&path)) << "no key";
  EXPECT_EQ(Narrow(path), "untouched");

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\IXA", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD number = 7;
  RegSetValueExA(key, "sharedpath", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof number);
  EXPECT_FALSE(ReadRegisteredRuntimePath(&path)) << "a number is not a path";
  EXPECT_EQ(Narrow(path), "untouched");

  const char unterminated[] = {'C', ':', '\\', 'i', 'x', 'a'};
  RegSetValueExA(key, "sharedpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated),
                 sizeof unterminated);
  EXPECT_TRUE(ReadRegisteredRuntimePath(&path));
  EXPECT_EQ(Narrow(path), "C:\\ixa");

  const std::string longPath = "C:\\" + std::string(600, 'p') + "\\ixa.dll";
  RegSetValueExA(key, "sharedpath", 0, REG_EXPAND_SZ,
                 reinterpret_cast<const BYTE*>(longPath.c_str()),
                 static_cast<DWORD>(longPath.size() + 1));
  EXPECT_TRUE(ReadRegisteredRuntimePath(&path));
  EXPECT_EQ(Narrow(path), longPath);
  EXPECT_EQ(path.Length(), longPath.size());
  RegCloseKey(key);
}

TEST_F(RuntimeBindingTest, RegisteredRuntimeIsBound) {
  const std::string path = FixturePath("fixture_attach");
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
    SCOPED_TRACE(root == HKEY_CURRENT_USER ? "HKCU" : "HKCR");
    RemoveRegistered();
    ClearFixtureLog();
    SetRegistered(root, root == HKEY_CURRENT_USER ? "Software\\IXA" : "IXA", path.c_str());
    ASSERT_TRUE(BindRuntime(nullptr, nullptr));
    EXPECT_TRUE(ModuleLoaded(path));
    EXPECT_EQ(SharedPathVariable(), path);
    ASSERT_TRUE(UnbindRuntime());
    EXPECT_EQ(FixtureLog(), "attach;init;released;shutdown;released;detach;");
    SetVariable("IXA_SHARED_PATH", nullptr);
  }
}

// The runtime in a folder whose name lies beyond Latin-1 (skipped where the family cannot name
// it): found there through IXA_SHARED_PATH and through the runtime directory, loaded, and
// recorded in IXA_SHARED_PATH as it is spelt.
class RuntimeBindingInFolder : public RuntimeBindingTest,
                               public ::testing::WithParamInterface<std::wstring> {};

std::wstring WideSharedPathVariable() {
  wchar_t value[1024] = {};
  return std::wstring(value, GetEnvironmentVariableW(L"IXA_SHARED_PATH", value, 1024));
}

TEST_P(RuntimeBindingInFolder, BindsThroughTheVariableAndTheRuntimeDirectory) {
  if (!FamilyCanName(GetParam()))
    GTEST_SKIP() << "the 9x family cannot name this folder in its code page";
  NamedTestFolder folder(L"runtime_binding", GetParam());
  ASSERT_FALSE(folder.path().empty());
  const std::string fixture = FixturePath("fixture_attach");
  const std::wstring runtime = folder.At(L"ixa.dll");
  ASSERT_TRUE(
      CopyFileW(std::wstring(fixture.begin(), fixture.end()).c_str(), runtime.c_str(), FALSE));

  SetEnvironmentVariableW(L"IXA_SHARED_PATH", runtime.c_str());
  ASSERT_TRUE(BindRuntime(nullptr, nullptr));
  EXPECT_NE(GetModuleHandleW(runtime.c_str()), nullptr);
  EXPECT_EQ(WideSharedPathVariable(), runtime);
  ASSERT_TRUE(UnbindRuntime());
  EXPECT_EQ(GetModuleHandleW(runtime.c_str()), nullptr);

  SetVariable("IXA_SHARED_PATH", nullptr);
  ClearFixtureLog();
  ASSERT_TRUE(BindRuntime(nullptr, reinterpret_cast<const WideChar*>(folder.path().c_str())));
  EXPECT_EQ(WideSharedPathVariable(), runtime);
  EXPECT_EQ(FixtureLog(), "attach;init;released;");
  ASSERT_TRUE(UnbindRuntime());
}

INSTANTIATE_TEST_SUITE_P(International, RuntimeBindingInFolder,
                         ::testing::ValuesIn(InternationalFolderNames()));

}  // namespace
