// The real ixa.dll bound with a scratch configuration directory: registering the engine
// libraries, serving their classes, persistence across processes, unregistering, and the
// configurations written by each registration mode.
#include <windows.h>

#include <cstdlib>

#include "engine/ixa/runtime_state.h"
#include "runtime/runtime_loader.h"
#include "support/build_paths.h"
#include "support/engine_binding.h"
#include "support/folder_names.h"
#include "support/program_run.h"
#include "support/scratch_test.h"
#include "support/text.h"
#include "support/whole_file.h"
#include "system/environment.h"
#include "system/file_stream.h"
#include "system/paths.h"

namespace {

// The file's bytes as text; a null string when it cannot be read.
NarrowString ReadFileText(const WideString& path) {
  std::string bytes;
  if (!ReadWholeFile(Std(path), &bytes)) return NarrowString();
  NarrowString text;
  text.Assign(bytes.data(), static_cast<int>(bytes.size()));
  return text;
}

// Set for the child run: "served:<configuration directory>" or "refused:<...>".
const WideChar kChildVariable[] = u"AURALIS_ENGINE_CHILD";

class RuntimeRegistration : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    configuration_ = MakeDirectory(u"config");
    components_ = MakeDirectory(u"components");
    ASSERT_TRUE(BindEngine(configuration_));
    runtime_ = NewRuntime();
    ASSERT_NE(runtime_, nullptr);
  }
  void TearDown() override {
    if (runtime_) runtime_->Release();
    UnbindRuntime();
    ScratchTest::TearDown();
  }

  WideString OwnConf() const { return JoinPath(configuration_, WideString(u"ixalib.conf")); }

  // Runs this executable again, only the child test, with kChildVariable set to value.
  // Returns the child's exit code (0 when its test passed).
  DWORD RunChild(const WideString& value) {
    SetEnvironmentText(kChildVariable, value.Data());
    unsigned long code = 0xFFFFFFFF;
    RunProgram(QuoteArgument(TestProgramPath()) + L" --gtest_filter=EngineChild.*",
               std::wstring(), 120000, &code);
    SetEnvironmentText(kChildVariable, nullptr);
    return code;
  }

  int32_t CreateScriptList(IArgumentList** list) {
    return CreateObject(kScriptHostClass, kArgumentListInterface, reinterpret_cast<void**>(list));
  }

  WideString configuration_;
  WideString components_;
  IRuntime* runtime_ = nullptr;
};

// Registered one after the other as the installer does at start-up: the configuration is
// written once, by the first class lookup, with all five in their order.
TEST_F(RuntimeRegistration, EveryEngineLibraryIsAComponentLibrary) {
  const struct {
    const WideChar* name;
    const char* served;  // the classes, each after a TAB
  } libraries[] = {
      {u"conduit.dll", ""},
      {u"lattice.dll", "\t{086FE20A-9F52-44DA-B3DB-EE87864D1939}"},
      {u"lamina.dll", "\t{5D24FC4D-FB2F-4783-9D75-0B034132082E}"},
      {u"pictor.dll", ""},
      {u"oml.dll", ""},
  };
  std::string expected;
  for (const auto& [name, served] : libraries) {
    const WideString path = CopyEngineLibrary(name, components_);
    EXPECT_EQ(runtime_->RegisterComponent(1, path.Data(), 0, nullptr), 0) << NarrowString(path).Data();
    expected += Utf8FromWide(Std(path)) + served + "\n";
  }
  EXPECT_FALSE(Exists(OwnConf())) << "no registration rewrote the configuration on its own";
  IArgumentList* list = nullptr;
  ASSERT_EQ(CreateScriptList(&list), 0);
  list->Release();
  EXPECT_EQ(ReadWholeFile(OwnConf()), expected);
}

// Records kept by mode 0 registrations reach the file, in one write, whenever it is next
// needed on disk; until then the file is as it was. What another process wrote into it meanwhile
// stays, and lines that are no records are kept.
TEST_F(RuntimeRegistration, KeptRegistrationsAreWrittenWhenTheFileIsNextNeeded) {
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  const WideString conduit = CopyEngineLibrary(u"conduit.dll", components_);
  const WideString oml = CopyEngineLibrary(u"oml.dll", components_);
  const WideString elsewhere = MakeDirectory(u"elsewhere");
  const WideString elsewhereConf = JoinPath(elsewhere, WideString(u"ixalib.conf"));
  const std::string before = "# kept\nC:\\earlier\\old.dll\n";
  const std::string meanwhile = "C:\\another\\process.dll\n";
  const std::string after = before + meanwhile + Utf8FromWide(Std(conduit)) + "\n" +
                            Utf8FromWide(Std(lamina)) + "\t{5D24FC4D-FB2F-4783-9D75-0B034132082E}\n";
  enum Trigger { kLookup, kShutdown, kModeTwo, kUnregister, kUnbind };
  const struct {
    const char* what;
    Trigger trigger;
  } cases[] = {
      {"a class lookup", kLookup},
      {"shutdown", kShutdown},
      {"a mode 2 registration into another directory", kModeTwo},
      {"an unregistration", kUnregister},
      {"unbinding the runtime", kUnbind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteWholeFile(OwnConf(), before));
    DeleteFileW(reinterpret_cast<const wchar_t*>(elsewhereConf.Data()));
    ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);
    ASSERT_EQ(runtime_->RegisterComponent(1, conduit.Data(), 0, nullptr), 0);
    ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0) << "again: replaced";
    EXPECT_EQ(ReadWholeFile(OwnConf()), before) << "nothing written yet";
    ASSERT_TRUE(WriteWholeFile(OwnConf(), before + meanwhile));

    switch (c.trigger) {
      case kLookup: {
        IArgumentList* list = nullptr;
        EXPECT_EQ(CreateScriptList(&list), 0) << "served from the file as written";
        if (list) list->Release();
        break;
      }
      case kShutdown:
        EXPECT_EQ(runtime_->Shutdown(), 0);
        break;
      case kModeTwo:
        EXPECT_EQ(runtime_->RegisterComponent(1, oml.Data(), 2, elsewhere.Data()), 0);
        EXPECT_EQ(ReadWholeFile(elsewhereConf), Utf8FromWide(Std(oml)) + "\n") << "written at once";
        break;
      case kUnregister:
        EXPECT_EQ(runtime_->RegisterComponent(0, oml.Data(), 0, nullptr), 1) << "oml was never registered";
        break;
      case kUnbind:
        runtime_->Release();
        runtime_ = nullptr;
        UnbindRuntime();
        break;
    }
    EXPECT_EQ(ReadWholeFile(OwnConf()), after);
    if (!runtime_) {
      ASSERT_TRUE(BindEngine(configuration_));
      runtime_ = NewRuntime();
      ASSERT_NE(runtime_, nullptr);
    }
  }
}

// Every registration still answers for itself: a refused one in the middle leaves the others,
// and a configuration that cannot be read refuses at once. A kept record whose file cannot be
// written when it is needed makes that lookup or shutdown fail, and is not registered, as a
// registration that could not be written never was.
TEST_F(RuntimeRegistration, FailuresAmongKeptRegistrations) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const WideString noList = JoinPath(WideString(reinterpret_cast<const WideChar*>(system)),
                                     WideString(u"version.dll"));
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  const WideString conduit = CopyEngineLibrary(u"conduit.dll", components_);
  const std::wstring ownPath = Std(OwnConf());
  const wchar_t* own = ownPath.c_str();

  EXPECT_EQ(runtime_->RegisterComponent(1, conduit.Data(), 0, nullptr), 0);
  EXPECT_NE(runtime_->RegisterComponent(1, noList.Data(), 0, nullptr), 0) << "no component library";
  EXPECT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);
  IArgumentList* list = nullptr;
  ASSERT_EQ(CreateScriptList(&list), 0);
  list->Release();
  EXPECT_EQ(ReadWholeFile(OwnConf()), Utf8FromWide(Std(conduit)) + "\n" + Utf8FromWide(Std(lamina)) +
                                          "\t{5D24FC4D-FB2F-4783-9D75-0B034132082E}\n");
  ASSERT_EQ(runtime_->RegisterComponent(0, lamina.Data(), 0, nullptr), 0);
  ASSERT_EQ(runtime_->RegisterComponent(0, conduit.Data(), 0, nullptr), 0);
  ASSERT_FALSE(Exists(OwnConf()));

  // A folder in the configuration's place can be neither read nor replaced.
  ASSERT_TRUE(CreateDirectoryW(own, nullptr));
  EXPECT_NE(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0) << "unreadable: refused at once";
  EXPECT_NE(CreateScriptList(&list), 0);
  ASSERT_TRUE(RemoveDirectoryW(own));

  const struct {
    const char* what;
    bool shutdown;
  } cases[] = {{"the lookup that needs the file", false}, {"shutdown", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);
    ASSERT_TRUE(CreateDirectoryW(own, nullptr));
    if (c.shutdown) {
      EXPECT_EQ(runtime_->Shutdown(), kConfUnwritable);
    } else {
      EXPECT_EQ(CreateScriptList(&list), kConfUnwritable);
      EXPECT_EQ(list, nullptr);
    }
    ASSERT_TRUE(RemoveDirectoryW(own));
    EXPECT_NE(CreateScriptList(&list), 0) << "the record that could not be written is dropped";
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(Exists(OwnConf()));
  }
}

TEST_F(RuntimeRegistration, RegisteredClassIsServedHereAndInALaterProcess) {
  IArgumentList* list = nullptr;
  EXPECT_NE(CreateScriptList(&list), 0) << "nothing registered yet";
  EXPECT_EQ(list, nullptr);

  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);
  ASSERT_EQ(CreateScriptList(&list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->AppendText(u"x"), 0);
  EXPECT_EQ(list->Count(), 1);
  list->Release();

  WideString served(u"served:");
  served.Append(configuration_.Data());
  EXPECT_EQ(RunChild(served), 0u) << "a second process bound with the same directory";

  EXPECT_EQ(runtime_->RegisterComponent(0, lamina.Data(), 0, nullptr), 0);
  EXPECT_FALSE(Exists(OwnConf())) << "the configuration without records is deleted";
  EXPECT_NE(CreateScriptList(&list), 0) << "the class of an unregistered library";
  EXPECT_EQ(list, nullptr);
  WideString refused(u"refused:");
  refused.Append(configuration_.Data());
  EXPECT_EQ(RunChild(refused), 0u);
}

TEST_F(RuntimeRegistration, UnregisterCleansOwnAndNeighbouringConfigurations) {
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  const WideString conduit = CopyEngineLibrary(u"conduit.dll", components_);
  const WideString beside = JoinPath(components_, WideString(u"ixalib.conf"));
  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);
  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0) << "again: replaced";
  ASSERT_EQ(runtime_->RegisterComponent(1, conduit.Data(), 0, nullptr), 0);
  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 2, components_.Data()), 0);
  const NarrowString own = ReadFileText(OwnConf());
  const int first = own.Find(NarrowString("lamina.dll"), false);
  EXPECT_GE(first, 0);
  EXPECT_LT(own.Find(NarrowString("lamina.dll"), false, first + 1), 0) << own.Data();
  EXPECT_TRUE(Exists(beside));

  EXPECT_EQ(runtime_->RegisterComponent(0, lamina.Data(), 0, nullptr), 0);
  EXPECT_FALSE(Exists(beside)) << "its only record was lamina's";
  const NarrowString left = ReadFileText(OwnConf());
  EXPECT_LT(left.Find(NarrowString("lamina.dll"), false), 0) << left.Data();
  EXPECT_GE(left.Find(NarrowString("conduit.dll"), false), 0) << left.Data();
  EXPECT_NE(runtime_->RegisterComponent(0, lamina.Data(), 0, nullptr), 0) << "not registered any more";

  EXPECT_EQ(runtime_->RegisterComponent(0, conduit.Data(), 0, nullptr), 0);
  EXPECT_FALSE(Exists(OwnConf()));
  // Only the files themselves were ever left behind: no temporary file survives a write.
  WIN32_FIND_DATAW found;
  const WideString pattern = JoinPath(configuration_, WideString(u"*.tmp"));
  const HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t*>(pattern.Data()), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// A library registered into a directory that is neither its own folder nor the runtime's
// configuration is found there only when the unregistration names the same mode and directory.
TEST_F(RuntimeRegistration, UnregisterWithTheRegistrationsDirectoryCleansIt) {
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  const WideString elsewhere = MakeDirectory(u"elsewhere");
  const WideString conf = JoinPath(elsewhere, WideString(u"ixalib.conf"));
  struct Case {
    const char* what;
    int32_t mode;
    const WideChar* directory;
    bool removed;
  } cases[] = {
      {"mode 0 without a directory", 0, nullptr, false},
      {"mode 2 with another directory", 2, configuration_.Data(), false},
      {"mode 2 with the directory", 2, elsewhere.Data(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 2, elsewhere.Data()), 0);
    ASSERT_TRUE(Exists(conf));
    EXPECT_EQ(runtime_->RegisterComponent(0, lamina.Data(), c.mode, c.directory), c.removed ? 0 : 1);
    EXPECT_EQ(Exists(conf), !c.removed) << "the configuration without records is deleted";
  }
  EXPECT_FALSE(Exists(OwnConf()));
}

TEST_F(RuntimeRegistration, RefusesWhatIsNoComponentLibrary) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const WideString noList = JoinPath(WideString(reinterpret_cast<const WideChar*>(system)),
                                     WideString(u"version.dll"));
  const WideString missing = Path(u"components\\missing.dll");
  const WideString notALibrary = Path(u"components\\text.dll");
  {
    FileStream stream;
    ASSERT_TRUE(stream.Open(notALibrary, kStreamWrite | kStreamCreateAlways));
    stream.Write("MZ nonsense", 11, nullptr);
  }
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  struct Case {
    const char* what;
    WideString path;
    int32_t mode;
  } cases[] = {
      {"a library without the list function", noList, 0},
      {"a missing file", missing, 0},
      {"a file that is no library", notALibrary, 0},
      {"an empty path", WideString(u""), 0},
      {"an unknown mode", lamina, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NE(runtime_->RegisterComponent(1, c.path.Data(), c.mode, nullptr), 0) << c.what;
    EXPECT_FALSE(Exists(OwnConf())) << c.what;
  }
}

TEST_F(RuntimeRegistration, ModeTwoWithADirectoryWritesOnlyThatConfiguration) {
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  const WideString product = MakeDirectory(u"product");
  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 2, product.Data()), 0);
  const NarrowString conf = ReadFileText(JoinPath(product, WideString(u"ixalib.conf")));
  EXPECT_GE(conf.Find(NarrowString(lamina), false), 0) << conf.Data();
  EXPECT_FALSE(Exists(OwnConf()));
  EXPECT_FALSE(Exists(JoinPath(components_, WideString(u"ixalib.conf"))));
  IArgumentList* list = nullptr;
  EXPECT_NE(CreateScriptList(&list), 0) << "the running factory serves from its own configuration";

  // A runtime pointed at that directory serves it.
  ASSERT_EQ(runtime_->SetConfigurationDirectory(product.Data()), 0);
  ASSERT_EQ(CreateScriptList(&list), 0);
  list->Release();
}

TEST_F(RuntimeRegistration, ModeTwoWithoutADirectoryUsesTheRegisteredSharedRuntime) {
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  HKEY key;
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\IXA");
  EXPECT_NE(runtime_->RegisterComponent(1, lamina.Data(), 2, nullptr), 0) << "no shared runtime";
  EXPECT_NE(runtime_->RegisterComponent(1, lamina.Data(), 2, u""), 0) << "an empty directory is none";

  const WideString shared = MakeDirectory(u"shared");
  const WideString sharedRuntime = JoinPath(shared, WideString(u"ixa.dll"));
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\IXA", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr), ERROR_SUCCESS);
  RegSetValueExW(key, L"sharedpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(sharedRuntime.Data()),
                 (sharedRuntime.Length() + 1) * 2);
  RegCloseKey(key);
  const int32_t result = runtime_->RegisterComponent(1, lamina.Data(), 2, nullptr);
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\IXA");
  EXPECT_EQ(result, 0);
  const NarrowString conf = ReadFileText(JoinPath(shared, WideString(u"ixalib.conf")));
  EXPECT_GE(conf.Find(NarrowString(lamina), false), 0) << conf.Data();
  EXPECT_FALSE(Exists(OwnConf()));
}

TEST_F(RuntimeRegistration, ShutdownUnloadsComponentLibraries) {
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);
  IArgumentList* list = nullptr;
  ASSERT_EQ(CreateScriptList(&list), 0);
  list->Release();
  const wchar_t* name = reinterpret_cast<const wchar_t*>(lamina.Data());
  EXPECT_NE(GetModuleHandleW(name), nullptr) << "loaded on first use";
  EXPECT_EQ(runtime_->Shutdown(), 0);
  EXPECT_EQ(GetModuleHandleW(name), nullptr);
  ASSERT_EQ(CreateScriptList(&list), 0) << "loaded again on the next use";
  list->Release();
}

// A library registered into the runtime's own configuration stays loaded for the factory until
// it is unregistered or the runtime shuts down, so that the file can go then; one registered
// into another configuration is unloaded at once.
TEST_F(RuntimeRegistration, HoldsOwnConfigurationLibrariesUntilUnregisteredOrShutDown) {
  const WideString lamina = CopyEngineLibrary(u"lamina.dll", components_);
  const WideString conduit = CopyEngineLibrary(u"conduit.dll", components_);
  const wchar_t* laminaName = reinterpret_cast<const wchar_t*>(lamina.Data());
  const wchar_t* conduitName = reinterpret_cast<const wchar_t*>(conduit.Data());

  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);
  EXPECT_NE(GetModuleHandleW(laminaName), nullptr) << "held after its registration";
  ASSERT_EQ(runtime_->RegisterComponent(1, lamina.Data(), 0, nullptr), 0) << "again";
  ASSERT_EQ(runtime_->RegisterComponent(1, conduit.Data(), 2, components_.Data()), 0);
  EXPECT_EQ(GetModuleHandleW(conduitName), nullptr) << "another configuration's library";
  EXPECT_FALSE(DeleteFileW(laminaName)) << "a loaded library cannot be deleted";

  EXPECT_EQ(runtime_->RegisterComponent(0, lamina.Data(), 0, nullptr), 0);
  EXPECT_EQ(GetModuleHandleW(laminaName), nullptr) << "one registration twice is held once";
  EXPECT_TRUE(DeleteFileW(laminaName)) << GetLastError();

  const WideString again = CopyEngineLibrary(u"lamina.dll", components_);
  ASSERT_EQ(runtime_->RegisterComponent(1, again.Data(), 0, nullptr), 0);
  IArgumentList* list = nullptr;
  ASSERT_EQ(CreateScriptList(&list), 0) << "the factory serves the held library";
  list->Release();
  EXPECT_EQ(runtime_->Shutdown(), 0);
  EXPECT_EQ(GetModuleHandleW(laminaName), nullptr) << "the factory's load and the hold both end";
  EXPECT_TRUE(DeleteFileW(laminaName)) << GetLastError();
}

// The runtime and a component in a folder whose name lies beyond Latin-1, bound without a
// configuration directory or IXA_LIBRARY_PATH (skipped where the family cannot name it): the
// runtime's own configuration is the one beside its module there, in UTF-8, and it serves the
// component's class.
class RuntimeRegistrationInFolder : public ::testing::TestWithParam<std::wstring> {
 protected:
  void TearDown() override {
    UnbindRuntime();
    SetEnvironmentText(u"IXA_SHARED_PATH", nullptr);
  }
};

TEST_P(RuntimeRegistrationInFolder, TheConfigurationBesideTheRuntimeNamesTheComponent) {
  if (!FamilyCanName(GetParam()))
    GTEST_SKIP() << "the 9x family cannot name this folder in its code page";
  NamedTestFolder folder(L"engine_runtime", GetParam());
  ASSERT_FALSE(folder.path().empty());
  const WideString directory(reinterpret_cast<const WideChar*>(folder.path().c_str()));
  for (const WideChar* name : {u"ixa.dll", u"lamina.dll"}) {
    const WideString from = EngineLibrary(name);
    const WideString to = JoinPath(directory, WideString(name));
    ASSERT_TRUE(CopyFileW(reinterpret_cast<const wchar_t*>(from.Data()),
                          reinterpret_cast<const wchar_t*>(to.Data()), FALSE));
  }
  const WideString lamina = JoinPath(directory, WideString(u"lamina.dll"));
  SetEnvironmentText(u"IXA_LIBRARY_PATH", nullptr);
  SetEnvironmentText(u"IXA_SHARED_PATH", JoinPath(directory, WideString(u"ixa.dll")).Data());
  ASSERT_TRUE(BindRuntime(nullptr, nullptr));
  IRuntime* runtime = NewRuntime();
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->RegisterComponent(1, lamina.Data(), 0, nullptr), 0);

  void* list = nullptr;
  EXPECT_EQ(CreateObject(kScriptHostClass, kArgumentListInterface, &list), 0)
      << "served from there";
  if (list) static_cast<IObject*>(list)->Release();
  // Written there by that first lookup.
  const NarrowString conf = ReadFileText(JoinPath(directory, WideString(u"ixalib.conf")));
  const std::string expected =
      Utf8FromWide(folder.At(L"lamina.dll")) + "\t{5D24FC4D-FB2F-4783-9D75-0B034132082E}\n";
  EXPECT_EQ(conf.IsNull() ? std::string("<missing>") : std::string(conf.Data(), conf.Length()),
            expected);
  EXPECT_EQ(runtime->RegisterComponent(0, lamina.Data(), 0, nullptr), 0);
  runtime->Release();
}

INSTANTIATE_TEST_SUITE_P(International, RuntimeRegistrationInFolder,
                         ::testing::ValuesIn(InternationalFolderNames()));

// Run only as the child of RegisteredClassIsServedHereAndInALaterProcess.
TEST(EngineChild, SeesTheConfigurationOfItsDirectory) {
  WideString value;
  if (!GetEnvironmentText(kChildVariable, &value)) GTEST_SKIP() << "runs only as a child";
  const int colon = value.Find(WideString(u":"), true);
  ASSERT_GT(colon, 0);
  const bool expectServed = value.Mid(0, colon).Equals(WideString(u"served"));
  ASSERT_TRUE(BindEngine(value.Mid(colon + 1, -1)));
  void* object = nullptr;
  const int32_t result = CreateObject(kScriptHostClass, kArgumentListInterface, &object);
  if (object) static_cast<IObject*>(object)->Release();
  UnbindRuntime();
  EXPECT_EQ(result == 0, expectServed) << "result " << result;
}

}  // namespace
