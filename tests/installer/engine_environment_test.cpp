#include "installer/engine_environment.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/install_window.h"
#include "installer/payload.h"
#include "runtime/engine_objects.h"
#include "runtime/runtime_loader.h"
#include "support/box_capture.h"
#include "support/family.h"
#include "support/build_paths.h"
#include "support/folder_names.h"
#include "support/saved_variable.h"
#include "support/scratch_directory.h"
#include "support/text.h"
#include "support/window_refusal.h"
#include "system/message_box.h"
#include "system/private_directory.h"
#include "system/process.h"
#include "tools/installer_build.h"

namespace {

struct Library {
  const wchar_t* entry;
  const wchar_t* file;
};
const Library kLibraries[] = {
    {L"orrery_ixa", L"ixa.dll"},       {L"orrery_conduit", L"conduit.dll"},
    {L"orrery_lattice", L"lattice.dll"}, {L"orrery_lamina", L"lamina.dll"},
    {L"orrery_pictor", L"pictor.dll"},   {L"orrery_oml", L"oml.dll"},
};

// Payloads made from the built engine: complete, or with one entry left out or replaced.
enum class Payload { kComplete, kNoOml, kEmptyConduit, kIxaNotALibrary, kPictorNoComponent };

// A library that loads but lists no classes: the system's version.dll.
std::string NoComponentLibrary() {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  return ReadWholeFile(std::wstring(system) + L"\\version.dll");
}

std::wstring ProbeProgram() { return WindowsPathOf(ENVIRONMENT_PROBE_EXE); }

// A window that closes itself at once.
const char kInstallMarkup[] =
    "<markup><window name=\"install\" title=\"Install\"><onload>window.Close()</onload>"
    "</window></markup>";

// The run's directory is "orrytmp~" and 16 lowercase hexadecimal digits, in parent.
void ExpectRandomName(const std::wstring& directory, const std::wstring& parent) {
  const std::wstring prefix = parent + L"\\orrytmp~";
  ASSERT_EQ(directory.compare(0, prefix.size(), prefix), 0) << Text(directory);
  const std::wstring digits = directory.substr(prefix.size());
  EXPECT_EQ(digits.size(), 16u) << Text(directory);
  EXPECT_EQ(digits.find_first_not_of(L"0123456789abcdef"), std::wstring::npos) << Text(directory);
}

// Packs the payloads once per test program into a folder of their own.
class PayloadShelf {
 public:
  PayloadShelf() : folder_(L"engine_payloads") {}
  // The packed installer's path; empty (with a failure recorded) when it cannot be built.
  std::wstring Get(Payload kind) {
    auto found = built_.find(kind);
    if (found != built_.end()) return found->second;
    const std::wstring source = folder_.At(L"source_" + std::to_wstring(static_cast<int>(kind)));
    const std::wstring out = folder_.At(L"installer_" + std::to_wstring(static_cast<int>(kind)) + L".exe");
    if (!MakeDirectories(source)) return Fail("cannot make " + Text(source));
    for (const Library& library : kLibraries) {
      std::string bytes = ReadWholeFile(BinPath(L"engine") + L"\\" + library.file);
      if (bytes == "<missing>") return Fail("engine library missing: " + Text(library.file));
      const std::wstring entry = library.entry;
      if (kind == Payload::kNoOml && entry == L"orrery_oml") continue;
      if (kind == Payload::kEmptyConduit && entry == L"orrery_conduit") bytes.clear();
      if (kind == Payload::kIxaNotALibrary && entry == L"orrery_ixa") bytes = "not a library";
      if (kind == Payload::kPictorNoComponent && entry == L"orrery_pictor") bytes = NoComponentLibrary();
      if (!WriteWholeFile(source + L"\\" + entry, bytes))
        return Fail("cannot write " + Text(entry));
    }
    if (!WriteWholeFile(source + L"\\install_gui_oml", kInstallMarkup))
      return Fail("cannot write install_gui_oml");
    InstallerBuildOptions options;
    options.stub = ProbeProgram();
    options.out = out;
    options.dir = source;
    std::string error;
    if (!BuildInstaller(options, &error)) return Fail(error);
    built_[kind] = out;
    return out;
  }

 private:
  std::wstring Fail(const std::string& reason) {
    ADD_FAILURE() << reason;
    return std::wstring();
  }
  ScratchDirectory folder_;
  std::map<Payload, std::wstring> built_;
};

// Made at the first SetUp, while TMP is still the system's own.
PayloadShelf& Shelf() {
  static PayloadShelf shelf;
  return shelf;
}

// The paths of the records in an ixalib.conf (UTF-8), in their order.
std::vector<std::wstring> ConfiguredLibraries(const std::wstring& conf) {
  const std::string text = ReadWholeFile(conf);
  std::vector<std::wstring> paths;
  if (text == "<missing>") return paths;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    line = line.substr(0, line.find('\t'));
    paths.push_back(WideFromUtf8(line));
  }
  return paths;
}

// A drive letter the prefix does not have.
std::wstring MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter)
    if (!(drives & (1u << (letter - L'A')))) return std::wstring(1, letter) + L":";
  return L"";
}

const wchar_t kFallbackFolder[] = L"C:\\orrery_temp";

// Message boxes captured, TMP and the engine variables restored, the current directory put
// back, and nothing left bound, accepted or on disk after each test.
class EngineEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDirectory_ = CurrentDirectory();
    Shelf();
    scratch_.reset(new ScratchDirectory(L"engine_environment"));
    RemoveTree(kFallbackFolder);
  }
  void TearDown() override {
    CleanupEngineEnvironment();
    ReleasePayload();
    SetCurrentDirectoryW(previousDirectory_.c_str());
    RemoveTree(kFallbackFolder);
  }
  void Accept(Payload kind) {
    const std::wstring installer = Shelf().Get(kind);
    ASSERT_FALSE(installer.empty());
    ASSERT_TRUE(AcceptPayloadFile(Wide(installer)));
  }
  void RunFromTemp(const std::wstring& temp);
  // While the environment stands, no library can be written, deleted, renamed or replaced;
  // reading it stays possible.
  void ExpectLibrariesHeld(const std::wstring& directory) {
    const std::wstring other = scratch_->At(L"other.dll");
    ASSERT_TRUE(WriteWholeFile(other, "planted"));
    for (const Library& library : kLibraries) {
      const std::wstring path = directory + L"\\" + library.file;
      HANDLE write = CreateFileW(path.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
      EXPECT_EQ(write, INVALID_HANDLE_VALUE) << "opened for writing: " << Text(library.file);
      if (write != INVALID_HANDLE_VALUE) CloseHandle(write);
      EXPECT_FALSE(DeleteFileW(path.c_str())) << "deleted: " << Text(library.file);
      EXPECT_FALSE(MoveFileW(path.c_str(), (path + L".moved").c_str()))
          << "renamed: " << Text(library.file);
      EXPECT_FALSE(MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
          << "replaced: " << Text(library.file);
      HANDLE read = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
      EXPECT_NE(read, INVALID_HANDLE_VALUE) << "not readable: " << Text(library.file);
      if (read != INVALID_HANDLE_VALUE) CloseHandle(read);
    }
  }
  void ExpectLibrariesUnpacked(const std::wstring& directory) {
    for (const Library& library : kLibraries)
      EXPECT_TRUE(ReadWholeFile(directory + L"\\" + library.file) ==
                  ReadWholeFile(BinPath(L"engine") + L"\\" + library.file))
          << library.file << " in " << directory;
  }

  std::unique_ptr<ScratchDirectory> scratch_;
  SavedVariable tmp_{L"TMP"};
  SavedVariable shared_{L"IXA_SHARED_PATH"};
  SavedVariable library_{L"IXA_LIBRARY_PATH"};
  BoxCapture boxes_;
  std::wstring previousDirectory_;
};

// Builds the environment with TMP at temp and checks what a run from there leaves: a new
// private directory with a random name beside an earlier run's, the variables, the libraries
// held against change, the bound runtime with the five others registered, the current
// directory back where it was, a started program that inherits both variables and still runs
// at cleanup, and cleanup that removes only the run's own directory all the same.
void EngineEnvironmentTest::RunFromTemp(const std::wstring& temp) {
  ASSERT_TRUE(MakeDirectories(temp));
  ASSERT_TRUE(WriteWholeFile(temp + L"\\orrytmp~0", "an earlier run's name"));
  SetEnvironmentVariableW(L"TMP", temp.c_str());
  ASSERT_TRUE(SetCurrentDirectoryW(scratch_->path().c_str()));
  const std::wstring startDirectory = CurrentDirectory();
  Accept(Payload::kComplete);

  ASSERT_TRUE(SetupEngineEnvironment());
  const std::wstring directory = Std(EngineTempDirectory());
  ExpectRandomName(directory, temp);
  EXPECT_TRUE(boxes_.boxes.empty()) << Text(boxes_.boxes.empty() ? L"" : boxes_.boxes[0].text);
  ExpectLibrariesUnpacked(directory);
  ExpectLibrariesHeld(directory);
  EXPECT_EQ(VariableText(L"IXA_SHARED_PATH"), directory + L"\\ixa.dll");
  EXPECT_EQ(VariableText(L"IXA_LIBRARY_PATH"), directory + L"\\ixalib.conf");

  // Bound from the unpacked runtime, with the five others served and, from the first class it
  // serves on, in its configuration on disk: the registrations wrote it once, not each.
  ASSERT_NE(RuntimeFactory(), nullptr);
  EXPECT_FALSE(Exists(directory + L"\\ixalib.conf")) << "written by a registration on its own";
  void* list = nullptr;
  EXPECT_EQ(RuntimeFactory()(&kScriptHostClass, &kArgumentListInterface, &list, nullptr), 0);
  if (list) static_cast<IObject*>(list)->Release();
  const std::vector<std::wstring> expected = {
      directory + L"\\conduit.dll", directory + L"\\lattice.dll", directory + L"\\lamina.dll",
      directory + L"\\pictor.dll", directory + L"\\oml.dll"};
  EXPECT_EQ(ConfiguredLibraries(directory + L"\\ixalib.conf"), expected);
  EXPECT_EQ(CurrentDirectory(), startDirectory)
      << "registration does not leave the current directory in the engine's directory";

  // A program started now inherits both variables and the current directory; it keeps running
  // while the hold file exists, as a program started by an install may outlive it.
  const std::wstring report = scratch_->At(L"probe.txt");
  const std::wstring hold = scratch_->At(L"probe.hold");
  DeleteFileW(report.c_str());
  ASSERT_TRUE(WriteWholeFile(hold, ""));
  const std::wstring probe = ProbeProgram();
  ProcessHandle process;
  ASSERT_TRUE(StartProgram(
      Wide(probe), Wide(L"\"" + probe + L"\" \"" + report + L"\" \"" + hold + L"\""), &process));
  const std::string expectedReport = Utf8FromWide(L"IXA_SHARED_PATH=" + directory +
                                            L"\\ixa.dll\nIXA_LIBRARY_PATH=" + directory +
                                            L"\\ixalib.conf\n");
  for (int waited = 0; waited < 60000 && ReadWholeFile(report) != expectedReport; waited += 50)
    Sleep(50);
  EXPECT_EQ(ReadWholeFile(report), expectedReport);

  CleanupEngineEnvironment();
  EXPECT_EQ(RuntimeFactory(), nullptr);
  EXPECT_TRUE(EngineTempDirectory().IsNull());
  EXPECT_FALSE(Exists(directory)) << "a program still running does not keep the directory";
  EXPECT_TRUE(Exists(temp + L"\\orrytmp~0")) << "only the run's own directory goes";
  EXPECT_EQ(CurrentDirectory(), startDirectory.substr(0, 3));
  DeleteFileW(hold.c_str());
  EXPECT_TRUE(WaitForProgram(process, 60000));
  ReleasePayload();
}

// The system's temporary directory, plainly named or with "orrery_temp" inside its path (which
// must not make cleanup delete the folder of that name).
TEST_F(EngineEnvironmentTest, RunsFromTheSystemTempDirectoryAndRemovesOnlyItsOwnDirectory) {
  for (const wchar_t* tempName : {L"temp", L"orrery_temp\\sub"}) {
    SCOPED_TRACE(Text(tempName));
    RunFromTemp(scratch_->At(tempName));
  }
}

// A temporary directory whose name lies beyond Latin-1, as every user has whose account name
// does (skipped where the family cannot name it).
class EngineEnvironmentInFolder : public EngineEnvironmentTest,
                                  public ::testing::WithParamInterface<std::wstring> {};

TEST_P(EngineEnvironmentInFolder, RunsFromThereAndRemovesItsDirectory) {
  if (!FamilyCanName(GetParam()))
    GTEST_SKIP() << "the 9x family cannot name this folder in its code page";
  RunFromTemp(scratch_->At(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(International, EngineEnvironmentInFolder,
                         ::testing::ValuesIn(InternationalFolderNames()));

// A temporary directory that cannot be made falls back to a private directory in
// C:\orrery_temp (the current directory is on C:); only a missing report shows a message.
// Cleanup removes the run's own directory, and the folder only when this run made it and
// nothing else is in it: another run's (or user's) files there stay.
TEST_F(EngineEnvironmentTest, FallsBackToOrreryTempAndRemovesOnlyWhatItMade) {
  const std::wstring drive = MissingDrive();
  ASSERT_FALSE(drive.empty());
  const std::wstring other = std::wstring(kFallbackFolder) + L"\\orrytmp~5\\other run.txt";
  struct Case {
    const char* name;
    std::wstring tmp;
    bool otherRun;  // another run's directory is in the folder before
    std::vector<std::wstring> boxTexts;
  };
  const Case cases[] = {
      {"temp on a missing drive", drive + L"\\nowhere\\temp", true, {}},
      {"no temp reported", L"C:\\" + std::wstring(300, L'a'), true,
       {L"Invalid temporary path returned by system ()"}},
      {"the folder made by this run", drive + L"\\nowhere\\temp", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.boxes.clear();
    RemoveTree(kFallbackFolder);
    ASSERT_TRUE(SetCurrentDirectoryW(scratch_->path().c_str()));
    if (c.otherRun) {
      ASSERT_TRUE(MakeDirectories(std::wstring(kFallbackFolder) + L"\\orrytmp~5"));
      ASSERT_TRUE(WriteWholeFile(other, "x"));
    }
    SetEnvironmentVariableW(L"TMP", c.tmp.c_str());
    Accept(Payload::kComplete);

    ASSERT_TRUE(SetupEngineEnvironment());
    const std::wstring directory = Std(EngineTempDirectory());
    ExpectRandomName(directory, kFallbackFolder);
    ExpectLibrariesUnpacked(directory);
    EXPECT_NE(RuntimeFactory(), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), c.boxTexts.size());
    for (size_t i = 0; i < boxes_.boxes.size(); ++i) {
      EXPECT_EQ(boxes_.boxes[i].caption, L"Error");
      EXPECT_EQ(boxes_.boxes[i].text, c.boxTexts[i]);
      EXPECT_EQ(boxes_.boxes[i].flags, kBoxOk);
    }

    CleanupEngineEnvironment();
    EXPECT_FALSE(Exists(directory));
    EXPECT_EQ(Exists(kFallbackFolder), c.otherRun);
    EXPECT_EQ(ReadWholeFile(other), c.otherRun ? "x" : "<missing>") << "another run's file";
    EXPECT_TRUE(Exists(scratch_->path()));
    ReleasePayload();
  }
}

// A payload that lacks a library, carries an empty one or a runtime that does not load fails
// the setup silently, unbound, with the files written so far left in place.
TEST_F(EngineEnvironmentTest, FailsWhenALibraryCannotBeUnpackedOrTheRuntimeNotBound) {
  struct Case {
    const char* name;
    Payload payload;
    size_t written;  // libraries of the table written, in order
  };
  const Case cases[] = {
      {"no orrery_oml", Payload::kNoOml, 5},
      {"empty orrery_conduit", Payload::kEmptyConduit, 1},
      {"orrery_ixa not a library", Payload::kIxaNotALibrary, 6},
  };
  const std::wstring temp = scratch_->At(L"temp");
  ASSERT_TRUE(MakeDirectories(temp));
  SetEnvironmentVariableW(L"TMP", temp.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.boxes.clear();
    Accept(c.payload);
    EXPECT_FALSE(SetupEngineEnvironment());
    const std::wstring directory = Std(EngineTempDirectory());
    ExpectRandomName(directory, temp);
    EXPECT_EQ(RuntimeFactory(), nullptr);
    EXPECT_TRUE(boxes_.boxes.empty());
    for (size_t i = 0; i < 6; ++i)
      EXPECT_EQ(Exists(directory + L"\\" + kLibraries[i].file), i < c.written)
          << kLibraries[i].file;
    ReleasePayload();
  }
}

// A library the runtime refuses in the middle of the five shows its own message and does not
// fail the setup; the libraries before and after it are registered all the same.
TEST_F(EngineEnvironmentTest, ARefusedRegistrationShowsItsMessageAndTheOthersAreRegistered) {
  ASSERT_NE(NoComponentLibrary(), "<missing>");
  const std::wstring temp = scratch_->At(L"temp");
  ASSERT_TRUE(MakeDirectories(temp));
  SetEnvironmentVariableW(L"TMP", temp.c_str());
  Accept(Payload::kPictorNoComponent);
  ASSERT_TRUE(SetupEngineEnvironment());
  const std::wstring directory = Std(EngineTempDirectory());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, L"Error");
  EXPECT_EQ(boxes_.boxes[0].text, L"Registration Failed for \"" + directory + L"\\pictor.dll\"");
  EXPECT_EQ(boxes_.boxes[0].flags, kBoxOk);

  void* app = nullptr;
  EXPECT_EQ(RuntimeFactory()(&kLatticeAppClass, &kLatticeAppInterface, &app, nullptr), 0);
  if (app) static_cast<IObject*>(app)->Release();
  const std::vector<std::wstring> expected = {directory + L"\\conduit.dll",
                                              directory + L"\\lattice.dll",
                                              directory + L"\\lamina.dll", directory + L"\\oml.dll"};
  EXPECT_EQ(ConfiguredLibraries(directory + L"\\ixalib.conf"), expected);
}

// Names nobody can work out in advance: runs one after the other never share a name, and a
// planted directory of the old counted names is never taken over.
TEST_F(EngineEnvironmentTest, EachRunGetsANewRandomName) {
  const std::wstring temp = scratch_->At(L"temp");
  ASSERT_TRUE(MakeDirectories(temp));
  for (int i = 0; i < 16; ++i)
    ASSERT_TRUE(MakeDirectories(temp + L"\\orrytmp~" + std::wstring(1, L"0123456789abcdef"[i])));
  SetEnvironmentVariableW(L"TMP", temp.c_str());
  Accept(Payload::kComplete);
  std::vector<std::wstring> names;
  for (int run = 0; run < 4; ++run) {
    ASSERT_TRUE(SetupEngineEnvironment());
    const std::wstring directory = Std(EngineTempDirectory());
    ExpectRandomName(directory, temp);
    for (const std::wstring& earlier : names) EXPECT_NE(directory, earlier);
    names.push_back(directory);
    CleanupEngineEnvironment();
  }
}

std::string SidText(void* sid) {
  char* text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return "(no SID)";
  const std::string copy = text;
  LocalFree(text);
  return copy;
}

// The access list of the run's directory on the NT family: protected (nothing inherited from
// the parent), and letting in only this account and the Administrators group, with full
// access that files and folders made inside inherit. It is read from the descriptor the
// directory is made with, and from the directory itself where the file system keeps it (Wine
// turns it into Unix permissions and reports a list of its own).
void ExpectPrivateList(const void* descriptor) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  char userBuffer[256] = {};
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, userBuffer, sizeof userBuffer, &size));
  CloseHandle(token);
  const PSID user = reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                       DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                       &administrators));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(const_cast<void*>(descriptor), &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED);
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  ACL* list = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(const_cast<void*>(descriptor), &present, &list, &defaulted));
  ASSERT_TRUE(present && list);
  ASSERT_EQ(list->AceCount, 2);
  PSID expected[] = {user, administrators};
  for (DWORD i = 0; i < 2; ++i) {
    ACCESS_ALLOWED_ACE* entry = nullptr;
    ASSERT_TRUE(GetAce(list, i, reinterpret_cast<void**>(&entry)));
    EXPECT_EQ(entry->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(entry->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
              OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(entry->Mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS));
    EXPECT_TRUE(EqualSid(reinterpret_cast<PSID>(&entry->SidStart), expected[i]))
        << "entry " << i << ": " << SidText(&entry->SidStart) << ", expected "
        << SidText(expected[i]);
  }
  FreeSid(administrators);
}

bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

TEST_F(EngineEnvironmentTest, TheDirectoryIsPrivateToTheAccountAndTheAdministrators) {
  DynArray<uint8_t, 256> descriptor;
  if (!NtFamily()) {
    EXPECT_FALSE(BuildPrivateDescriptor(&descriptor)) << "the 9x family has no access lists";
    return;
  }
  ASSERT_TRUE(BuildPrivateDescriptor(&descriptor));
  ExpectPrivateList(&descriptor[0]);
  if (RunningUnderWine()) return;

  const std::wstring temp = scratch_->At(L"temp");
  ASSERT_TRUE(MakeDirectories(temp));
  SetEnvironmentVariableW(L"TMP", temp.c_str());
  Accept(Payload::kComplete);
  ASSERT_TRUE(SetupEngineEnvironment());
  const std::wstring directory = Std(EngineTempDirectory());
  char stored[4096] = {};
  DWORD size = 0;
  ASSERT_TRUE(GetFileSecurityW(directory.c_str(), DACL_SECURITY_INFORMATION, stored, sizeof stored,
                               &size));
  ExpectPrivateList(stored);
  CleanupEngineEnvironment();
}

// Another program watches the temporary directory and tries to swap lattice.dll, conduit.dll
// and oml.dll while the installer unpacks and binds: by writing over them, deleting them,
// replacing them by a move, or (in the later attempts) planting them before they are written.
// Whatever it manages, every setup that succeeds holds and runs the payload's own libraries; a
// setup that fails has nothing bound.
class LibrarySwapper {
 public:
  LibrarySwapper(const std::wstring& temp, const std::wstring& planted)
      : temp_(temp), planted_(planted) {}
  void Start() { thread_ = CreateThread(nullptr, 0, &LibrarySwapper::Run, this, 0, nullptr); }
  void Stop() {
    stop_ = true;
    if (thread_) WaitForSingleObject(thread_, INFINITE);
    if (thread_) CloseHandle(thread_);
    thread_ = nullptr;
  }
  volatile bool plantEarly = false;
  volatile LONG directoriesSeen = 0;
  volatile LONG filesTouched = 0;

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<LibrarySwapper*>(self)->Loop();
    return 0;
  }
  void Attack(const std::wstring& path) {
    const std::string bytes = ReadWholeFile(planted_);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              plantEarly ? OPEN_ALWAYS : OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
      CloseHandle(file);
      InterlockedIncrement(&filesTouched);
    }
    if (DeleteFileW(path.c_str())) InterlockedIncrement(&filesTouched);
    if (CopyFileW(planted_.c_str(), path.c_str(), FALSE)) InterlockedIncrement(&filesTouched);
    const std::wstring staged = path + L".swap";
    if (CopyFileW(planted_.c_str(), staged.c_str(), FALSE) &&
        MoveFileExW(staged.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
      InterlockedIncrement(&filesTouched);
    DeleteFileW(staged.c_str());
  }
  void Loop() {
    std::wstring last;
    while (!stop_) {
      WIN32_FIND_DATAW found;
      HANDLE search = FindFirstFileW((temp_ + L"\\orrytmp~*").c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        const std::wstring directory = temp_ + L"\\" + found.cFileName;
        if (directory != last) InterlockedIncrement(&directoriesSeen);
        last = directory;
        for (const wchar_t* name : {L"lattice.dll", L"conduit.dll", L"oml.dll"})
          Attack(directory + L"\\" + name);
      } while (!stop_ && FindNextFileW(search, &found));
      FindClose(search);
    }
  }
  std::wstring temp_;
  std::wstring planted_;
  HANDLE thread_ = nullptr;
  volatile bool stop_ = false;
};

TEST_F(EngineEnvironmentTest, ALibrarySwappedDuringUnpackingIsNeverLoaded) {
  const std::wstring temp = scratch_->At(L"swap temp");
  ASSERT_TRUE(MakeDirectories(temp));
  SetEnvironmentVariableW(L"TMP", temp.c_str());
  // The planted library is a real engine library, only not the one named.
  const std::wstring planted = scratch_->At(L"planted.dll");
  ASSERT_TRUE(CopyFileW((BinPath(L"engine") + L"\\pictor.dll").c_str(), planted.c_str(), FALSE));
  Accept(Payload::kComplete);

  LibrarySwapper swapper(temp, planted);
  swapper.Start();
  constexpr int kAttempts = 300;
  int succeeded = 0;
  for (int attempt = 0; attempt < kAttempts && !HasFailure(); ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    swapper.plantEarly = attempt >= kAttempts * 2 / 3;
    if (SetupEngineEnvironment()) {
      ++succeeded;
      const std::wstring directory = Std(EngineTempDirectory());
      ExpectLibrariesUnpacked(directory);
      // The lattice library loads now, from the held file.
      void* app = nullptr;
      EXPECT_EQ(RuntimeFactory()(&kLatticeAppClass, &kLatticeAppInterface, &app, nullptr), 0);
      if (app) static_cast<IObject*>(app)->Release();
      EXPECT_NE(GetModuleHandleW((directory + L"\\lattice.dll").c_str()), nullptr);
    } else {
      EXPECT_EQ(RuntimeFactory(), nullptr);
    }
    CleanupEngineEnvironment();
  }
  swapper.Stop();
  EXPECT_GT(swapper.directoriesSeen, kAttempts / 2) << "the swapper found the directories";
  EXPECT_GT(succeeded, 0);
  std::cout << "swap race: " << succeeded << " of " << kAttempts << " setups succeeded, "
            << swapper.directoriesSeen << " directories seen, " << swapper.filesTouched
            << " files touched by the swapper\n";
}

// A window that cannot be made (as under a display driver that cannot make one) ends the
// window stage with the message for it, every time, and never a crash.
TEST_F(EngineEnvironmentTest, AnInstallWindowThatCannotBeMadeShowsItsMessage) {
  const std::wstring temp = scratch_->At(L"temp");
  ASSERT_TRUE(MakeDirectories(temp));
  SetEnvironmentVariableW(L"TMP", temp.c_str());
  Accept(Payload::kComplete);
  ASSERT_TRUE(SetupEngineEnvironment());
  void* made = nullptr;
  ASSERT_EQ(CreateEngineObject(kScriptHostClass, kInterfaceDefinitionSetInterface, &made), 0);
  IInterfaceDefinitionSet* definitions = static_cast<IInterfaceDefinitionSet*>(made);
  {
    WindowCreationRefusal refusal;
    ASSERT_TRUE(refusal.Active());
    for (int i = 0; i < 5; ++i) {
      boxes_.boxes.clear();
      EXPECT_FALSE(RunInstallWindow(definitions, PayloadArchiveInstance())) << "run " << i;
      ASSERT_EQ(boxes_.boxes.size(), 1u) << "run " << i;
      EXPECT_EQ(boxes_.boxes[0].caption, L"Critical Error");
      EXPECT_EQ(boxes_.boxes[0].text, L"Unable to create \"install' <window> from OML");
    }
    EXPECT_EQ(refusal.Refused(), 5);
  }
  boxes_.boxes.clear();
  EXPECT_TRUE(RunInstallWindow(definitions, PayloadArchiveInstance())) << "a window once it can be made";
  EXPECT_TRUE(boxes_.boxes.empty());
  definitions->Release();
}

}  // namespace
