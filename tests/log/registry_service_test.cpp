// WriteRegistryValue against the real Wine registry, one scratch key per test: backups of
// replaced values, the log records and shared entries, failures and their messages, and the
// bytes of string values per family.
#include <gtest/gtest.h>

#include <string>

#include "log/registry_calls.h"
#include "log/registry_service.h"
#include "log_test_support.h"
#include "support/family.h"
#include "support/scratch_key.h"
#include "system/registry_key.h"
#include "system/system_error_text.h"

namespace {

const std::string kBackup = "OrreryUIPrev";

std::string Text(const NarrowString& text) {
  return text.IsNull() ? "<null>" : std::string(text.Data(), text.Length());
}

// A request for root\path with an optional value name and text.
struct Write {
  WideString text;  // the request's data
  RegistryRequest request;
  Write(const char* root, const NarrowString& path, const char* name, const char* data,
        IXmlElement* package = nullptr, IXmlElement* shared = nullptr)
      : Write(root, WideString(path), name ? WideString(name) : WideString(),
              data ? WideString(data) : WideString(), package, shared) {}
  Write(const char* root, const WideString& path, const WideString& name, const WideString& data,
        IXmlElement* package = nullptr, IXmlElement* shared = nullptr)
      : text(data) {
    request.rootName.AssignConverting(root);
    request.keyPath = path;
    request.valueName = name;
    request.data = text.IsNull() ? nullptr : text.Data();
    request.packageRecord = package;
    request.sharedList = shared;
  }
  int32_t Run() { return WriteRegistryValue(&request); }
};

std::string Record(const std::string& path, const char* name, const char* created,
                   bool newValue = false, const char* root = "HKCU") {
  std::string r = "<WinRegister root=\"" + std::string(root) + "\" dest=\"" + path + "\"";
  if (name) r += " key=\"" + std::string(name) + "\"";
  r += " created=\"" + std::string(created) + "\"";
  if (newValue) r += " newvalue=\"true\"";
  return r + "/>";
}

// What the log and the registry held when the service asked for the log to be saved.
struct SaveProbe {
  SaveProbe(const LogDocument* watched, const std::string& key, const char* value)
      : log(watched), path(key), name(value) {}
  const LogDocument* log;
  std::string path;
  const char* name;
  int saves = 0;
  std::string packageAtSave;
  std::string filesAtSave;
  bool keyAtSave = false;
  StoredValue valueAtSave;
};

void ProbeSave(void* context) {
  SaveProbe* probe = static_cast<SaveProbe*>(context);
  ++probe->saves;
  probe->packageAtSave = WithoutKeyRecords(probe->log->Package());
  probe->filesAtSave = probe->log->Files();
  probe->keyAtSave = KeyExists(HKEY_CURRENT_USER, probe->path);
  probe->valueAtSave = GetValue(HKEY_CURRENT_USER, probe->path, probe->name);
}

// A log for writes of one value below the scratch key, with a probe on its saves.
struct ProbedLog {
  ProbedLog(const ScratchKey& scratch, const char* below, const char* name)
      : path(scratch.Path(below)), probe(&log, path, name) {}
  // A write of data into the value, recorded in the log and saved through the probe.
  void Prepare(Write* write) {
    write->request.packageRecord = log.package();
    write->request.sharedList = log.files();
    write->request.saveLog = {ProbeSave, &probe};
  }
  LogDocument log;
  std::string path;
  SaveProbe probe;
};

TEST(WriteRegistryValue, ValueInANewKeyIsCreatedAndLoggedWithoutBackup) {
  ScratchKey scratch;
  LogDocument log;
  uint32_t disposition = 0;
  Write write("HKCU", scratch.Narrow("New"), "Name", "hello", log.package());
  write.request.dispositionOut = &disposition;
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  EXPECT_EQ(Text(write.request.message), "Success.");
  EXPECT_EQ(disposition, kKeyCreated);
  const StoredValue value = GetValue(HKEY_CURRENT_USER, scratch.Path("New"), "Name");
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value.bytes, TextBytes("hello"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, scratch.Path("New\\" + kBackup)));
  EXPECT_EQ(WithoutKeyRecords(log.Package()), Record(scratch.Path("New"), "Name", "true", true));
}

TEST(WriteRegistryValue, ReplacedValuesOfOneKeyAreAllBackedUpWithTypeAndBytes) {
  ScratchKey scratch;
  const std::string path = scratch.Path("Old");
  const std::string binary("\x01\x00\xFE\x7F", 4);
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "Bin", REG_BINARY, binary));
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "Str", REG_SZ, TextBytes("before")));
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "", REG_SZ, TextBytes("default")));
  LogDocument log;
  for (const char* name : {"Bin", "Str", static_cast<const char*>(nullptr)}) {
    Write write("HKCU", scratch.Narrow("Old"), name, "after", log.package());
    ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  }
  const std::string backup = path + "\\" + kBackup;
  const StoredValue bin = GetValue(HKEY_CURRENT_USER, backup, "Bin");
  EXPECT_EQ(bin.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(bin.bytes, binary);
  const StoredValue str = GetValue(HKEY_CURRENT_USER, backup, "Str");
  EXPECT_EQ(str.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(str.bytes, TextBytes("before"));
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, backup, nullptr).bytes, TextBytes("default"));
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path, "Bin").bytes, TextBytes("after"));
  EXPECT_EQ(log.Package(), Record(path, "Bin", "false") + Record(path, "Str", "false") +
                               Record(path, nullptr, "false"));
}

// The backup copies what was stored, not a narrow reading of it: a character outside the
// narrow code page comes back byte for byte.
TEST(WriteRegistryValue, BackupKeepsTheExactBytesOfAWideText) {
  if (!NtFamily()) GTEST_SKIP() << "wide texts are an NT family matter";
  ScratchKey scratch;
  const std::string path = scratch.Path("Wide");
  const std::string bytes("A\0\x16\x04Z\0\0\0", 8);  // "A", U+0416, "Z"
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "W", REG_SZ, bytes));
  LogDocument log;
  Write write("HKCU", scratch.Narrow("Wide"), "W", "new", log.package());
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path + "\\" + kBackup, "W").bytes, bytes);
}

// Key path, value name and text outside Latin-1 reach the registry and the log as they are:
// the value is written, the value it replaced is backed up under the same name, and the record
// names both (the log is UTF-8).
TEST(WriteRegistryValue, NamesAndTextsOutsideLatin1AreWrittenBackedUpAndLogged) {
  if (!NtFamily()) GTEST_SKIP() << "the 9x family names keys in its code page only";
  ScratchKey scratch;
  const std::wstring below = L"\u041f\u0440\u043e\u0431\u0430 \u0394\u03bf\u03ba\u03b9\u03bc\u03ae \u8a66\u9a13";
  const std::wstring name = L"\u0418\u043c\u044f";
  const std::wstring old = L"\u0441\u0442\u0430\u0440\u043e\u0435";
  const std::wstring data = L"\u0417\u043d\u0430\u0447\u0435\u043d\u0438\u0435 \u5024 \u03c4\u03b9\u03bc\u03ae";
  const std::string base = scratch.Path();
  const std::wstring path = std::wstring(base.begin(), base.end()) + L"\\" + below;
  const auto bytesOf = [](const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
  };
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const std::string oldBytes = bytesOf(old);
  RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(oldBytes.data()),
                 static_cast<DWORD>(oldBytes.size()));
  RegCloseKey(key);

  LogDocument log;
  const auto wide = [](const std::wstring& text) {
    return WideString(reinterpret_cast<const char16_t*>(text.c_str()));
  };
  Write write("HKCU", wide(path), wide(name), wide(data), log.package());
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);

  const auto read = [](const std::wstring& at, const std::wstring& value) {
    HKEY opened = nullptr;
    std::string bytes = "<missing>";
    if (RegOpenKeyExW(HKEY_CURRENT_USER, at.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
      return bytes;
    char buffer[512];
    DWORD size = sizeof buffer;
    if (RegQueryValueExW(opened, value.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                         &size) == ERROR_SUCCESS)
      bytes.assign(buffer, size);
    RegCloseKey(opened);
    return bytes;
  };
  EXPECT_EQ(read(path, name), bytesOf(data));
  EXPECT_EQ(read(path + L"\\OrreryUIPrev", name), oldBytes);
  EXPECT_EQ(log.Package(), Record(scratch.Path() + "\\\u041f\u0440\u043e\u0431\u0430 \u0394\u03bf\u03ba\u03b9\u03bc\u03ae \u8a66\u9a13",
                                  "\u0418\u043c\u044f", "false"));
}

TEST(WriteRegistryValue, BackupFromAnEarlierInstallIsLeftAsItIs) {
  ScratchKey scratch;
  const std::string path = scratch.Path("Again");
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "V", REG_SZ, TextBytes("first install")));
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path + "\\" + kBackup, "V", REG_SZ,
                       TextBytes("original")));
  LogDocument log;
  Write write("HKCU", scratch.Narrow("Again"), "V", "second install", log.package());
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path + "\\" + kBackup, "V").bytes, TextBytes("original"));
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path, "V").bytes, TextBytes("second install"));
}

// A second write of the same value by the package (key path and name in other case) must not
// back up the package's own first value, nor log again.
TEST(WriteRegistryValue, EarlierEntryOfThePackageMeansNoBackupAndNoSecondRecord) {
  ScratchKey scratch;
  const std::string path = scratch.Path("Twice");
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, nullptr, 0, ""));
  LogDocument log;
  Write first("HKCU", scratch.Narrow("Twice"), "Value", "one", log.package(), log.files());
  ASSERT_EQ(first.Run(), 0) << Text(first.request.message);
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  Write second("HKEY_CURRENT_USER", NarrowString(upper.c_str()), "VALUE", "two", log.package(),
               log.files());
  ASSERT_EQ(second.Run(), 0) << Text(second.request.message);
  EXPECT_EQ(Text(second.request.message), "Success.");
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path, "Value").bytes, TextBytes("two"));
  EXPECT_FALSE(GetValue(HKEY_CURRENT_USER, path + "\\" + kBackup, "Value").present);
  EXPECT_EQ(log.Package(), Record(path, "Value", "false", true));
  EXPECT_EQ(log.Files(), "<WinRegister root=\"HKCU\" dest=\"" + path +
                             "\" key=\"Value\" RefCount=\"1\" created=\"false\" newvalue=\"true\"/>");
}

TEST(WriteRegistryValue, SharedEntryListedByAnotherPackageGetsOneMoreCountAndNoBackup) {
  ScratchKey scratch;
  const std::string path = scratch.Path("Shared");
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "S", REG_SZ, TextBytes("from package one")));
  LogDocument log;
  {
    Held<IXmlElement> entry(log.files()->AppendChild("WinRegister"));
    entry->SetAttribute("root", u"HKEY_CURRENT_USER");
    entry->SetAttribute("dest", WideString(path.c_str()).Data());
    entry->SetAttribute("key", u"S");
    entry->SetAttribute("RefCount", u"2");
    entry->SetAttribute("created", u"true");
  }
  Write write("HKCU", scratch.Narrow("Shared"), "S", "from package three", log.package(),
              log.files());
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path + "\\" + kBackup));
  EXPECT_EQ(log.Package(), Record(path, "S", "false"));
  EXPECT_EQ(log.Files(), "<WinRegister root=\"HKEY_CURRENT_USER\" dest=\"" + path +
                             "\" key=\"S\" created=\"true\" RefCount=\"3\"/>");
}

// "newvalue" marks a named value the key did not have; never the default value, never a value
// that was there.
TEST(WriteRegistryValue, NewValueInAnExistingKeyIsMarked) {
  ScratchKey scratch;
  const std::string path = scratch.Path("Existing");
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "Had", REG_SZ, TextBytes("x")));
  LogDocument log;
  struct Case {
    const char* name;
    bool newValue;
  };
  const Case cases[] = {{"Fresh", true}, {"Had", false}, {nullptr, false}, {"", false}};
  std::string expected;
  for (const Case& c : cases) {
    Write write("HKCU", scratch.Narrow("Existing"), c.name, "v", log.package());
    ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
    if (c.name == nullptr || *c.name) expected += Record(path, c.name, "false", c.newValue);
  }
  // The empty name is the default value again: the earlier entry covers it.
  EXPECT_EQ(log.Package(), expected);
}

TEST(WriteRegistryValue, SameKeyUnderTwoRootsIsLoggedTwice) {
  ScratchKey user;
  ScratchKey machine(HKEY_LOCAL_MACHINE);
  const std::string path = user.Path("Both");
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "V", REG_SZ, TextBytes("user")));
  ASSERT_TRUE(PutValue(HKEY_LOCAL_MACHINE, path, "V", REG_SZ, TextBytes("machine")));
  LogDocument log;
  for (const char* root : {"HKCU", "HKLM", "HKEY_LOCAL_MACHINE"}) {
    Write write(root, user.Narrow("Both"), "V", "new", log.package(), log.files());
    ASSERT_EQ(write.Run(), 0) << root << ": " << Text(write.request.message);
  }
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path + "\\" + kBackup, "V").bytes, TextBytes("user"));
  EXPECT_EQ(GetValue(HKEY_LOCAL_MACHINE, path + "\\" + kBackup, "V").bytes, TextBytes("machine"));
  EXPECT_EQ(log.Package(), Record(path, "V", "false", false, "HKCU") +
                               Record(path, "V", "false", false, "HKLM"));
}

TEST(WriteRegistryValue, RequestWithoutDataCreatesTheKeyAndIsLogged) {
  ScratchKey scratch;
  LogDocument log;
  Write write("HKCU", scratch.Narrow("KeyOnly"), nullptr, nullptr, log.package());
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, scratch.Path("KeyOnly")));
  EXPECT_FALSE(GetValue(HKEY_CURRENT_USER, scratch.Path("KeyOnly"), nullptr).present);
  EXPECT_EQ(WithoutKeyRecords(log.Package()), Record(scratch.Path("KeyOnly"), nullptr, "true"));
}

TEST(WriteRegistryValue, RequestWithoutPackageRecordWritesWithoutBackup) {
  ScratchKey scratch;
  const std::string path = scratch.Path("Quiet");
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "V", REG_SZ, TextBytes("old")));
  LogDocument log;
  Write write("HKCU", scratch.Narrow("Quiet"), "V", "new", nullptr, log.files());
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path, "V").bytes, TextBytes("new"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path + "\\" + kBackup));
  EXPECT_EQ(log.Text(), "<package/><files/>");
}

TEST(WriteRegistryValue, UnrecognisedRootChangesNothing) {
  ScratchKey scratch;
  const char* const roots[] = {"hklm", "HKEY_CURRENT_USER ", "", "HKCU\\", nullptr};
  for (const char* root : roots) {
    LogDocument log;
    Write write("HKCU", scratch.Narrow("Nowhere"), "V", "x", log.package());
    write.request.rootName = root ? WideString(root) : WideString();
    EXPECT_EQ(write.Run(), kUnknownRegistryRoot) << (root ? root : "<null>");
    EXPECT_EQ(Text(write.request.message), "Error : Unknown registry root.");
    EXPECT_EQ(log.Package(), "");
  }
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, scratch.Path("Nowhere")));
}

TEST(WriteRegistryValue, FailuresNameTheStepAndLogNothing) {
  ScratchKey scratch;
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(), nullptr, 0, ""));
  // A child of a volatile key must be volatile too, so no backup key can be made below it.
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path("Volatile"), "V", REG_SZ, TextBytes("old"),
                       true));
  const std::string longName(300, 'k');
  const std::string longValue(20000, 'v');
  struct Case {
    const char* what;
    std::string below;
    const char* name;
    const char* prefix;
    bool keyAfterwards;
  } cases[] = {
      {"key path too long", "Deep\\" + longName, "V", "Error : Failed to create or open key.\n",
       false},
      {"key below a volatile key", "Volatile\\Sub", "V", "Error : Failed to create or open key.\n",
       false},
      {"value name too long", "Plain", longValue.c_str(), "Error : Failed to set key value.\n", true},
      {"backup below a volatile key", "Volatile", "V", "Error : Could not store old value.\n",
       true},
  };
  for (const Case& c : cases) {
    LogDocument log;
    void* handle = nullptr;
    Write write("HKCU", scratch.Narrow(c.below), c.name, "new", log.package(), log.files());
    write.request.keyHandleOut = &handle;
    // Records saved ahead of a write that then fails are taken back.
    SaveProbe probe(&log, scratch.Path(c.below), c.name);
    write.request.saveLog = {ProbeSave, &probe};
    const int32_t code = write.Run();
    ASSERT_NE(code, 0) << c.what;
    EXPECT_EQ(Text(write.request.message),
              std::string(c.prefix) + Text(SystemErrorText(static_cast<uint32_t>(code))))
        << c.what;
    // A level made on the way stays recorded, as the key stays; nothing else does.
    EXPECT_EQ(WithoutKeyRecords(log.Package()), "") << c.what;
    EXPECT_EQ(log.Files(), "") << c.what;
    EXPECT_EQ(handle, nullptr) << c.what;
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, scratch.Path(c.below)), c.keyAfterwards) << c.what;
  }
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, scratch.Path("Volatile"), "V").bytes, TextBytes("old"));
}

// A process ended in the middle of a write must leave the write's records on disk, so the log is
// saved with them before the registry changes; a later write of the same value saves nothing.
TEST(WriteRegistryValue, FirstWritesAreInTheSavedLogBeforeTheRegistryChanges) {
  ScratchKey scratch;
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path("Old"), "Had", REG_SZ, TextBytes("x")));
  struct Case {
    const char* what;
    const char* below;
    const char* name;
    const char* created;
    bool newValue;
    bool keyBefore;
    bool valueBefore;
  } cases[] = {
      {"value in a new key", "New", "V", "true", true, false, false},
      {"new value in an existing key", "Old", "Fresh", "false", true, true, false},
      {"replaced value", "Old", "Had", "false", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbedLog probed(scratch, c.below, c.name);
    const LogDocument& log = probed.log;
    const SaveProbe& probe = probed.probe;
    const std::string& path = probed.path;
    for (const char* data : {"first", "second"}) {
      Write write("HKCU", scratch.Narrow(c.below), c.name, data);
      probed.Prepare(&write);
      ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
    }
    EXPECT_EQ(probe.saves, 1);
    EXPECT_EQ(probe.packageAtSave, Record(path, c.name, c.created, c.newValue));
    EXPECT_NE(probe.filesAtSave, "") << "the shared entry is saved as well";
    EXPECT_EQ(probe.keyAtSave, c.keyBefore);
    EXPECT_EQ(probe.valueAtSave.present, c.valueBefore);
    EXPECT_EQ(WithoutKeyRecords(log.Package()), probe.packageAtSave) << "the records match what was done";
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path, c.name).bytes, TextBytes("second"));
  }
}

// The records are saved from what the write is expected to do; when the registry then answers
// otherwise (another program changed the key in between), the records are made to say what was
// done. A key whose state cannot be read is recorded only after the write.
TEST(WriteRegistryValue, RecordsFollowWhatTheWriteDidWhenTheKeyChangedMeanwhile) {
  ScratchKey scratch;
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path("Was"), "Had", REG_SZ, TextBytes("x")));
  struct Case {
    const char* what;
    const char* below;
    const char* name;
    int32_t (*findKey)(void*, RegistryRoot, const WideString&);
    int saves;
    const char* createdAtSave;
    bool newValueAtSave;
    const char* created;
    bool newValue;
  } cases[] = {
      {"seen missing, was there", "Was", "Had",
       [](void*, RegistryRoot, const WideString&) { return kRegistryNotFound; }, 1, "true", true,
       "false", false},
      {"seen there, was missing", "Gone", "V",
       [](void*, RegistryRoot, const WideString&) { return int32_t{0}; }, 1, "false", true,
       "true", true},
      {"cannot be read", "Gone2", "V",
       [](void*, RegistryRoot, const WideString&) { return int32_t{5}; }, 0, nullptr, false,
       "true", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbedLog probed(scratch, c.below, c.name);
    RegistryCalls calls = SystemRegistryCalls();
    calls.findKey = c.findKey;
    Write write("HKCU", scratch.Narrow(c.below), c.name, "new");
    probed.Prepare(&write);
    ASSERT_EQ(WriteRegistryValue(&write.request, calls), 0) << Text(write.request.message);
    EXPECT_EQ(probed.probe.saves, c.saves);
    if (c.createdAtSave)
      EXPECT_EQ(probed.probe.packageAtSave,
                Record(probed.path, c.name, c.createdAtSave, c.newValueAtSave));
    EXPECT_EQ(WithoutKeyRecords(probed.log.Package()), Record(probed.path, c.name, c.created, c.newValue));
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, probed.path, c.name).bytes, TextBytes("new"));
  }
}

// A named value's first state is recorded at the package's first write of it, also when that
// write gives no data (a key-only entry with "key", a value that did not expand): the later
// write that fills the value in is no first write and records nothing.
TEST(WriteRegistryValue, FirstStateOfAValueIsRecordedWhenItsFirstWriteHasNoData) {
  ScratchKey scratch;
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path("Old"), "Had", REG_SZ, TextBytes("x")));
  struct Case {
    const char* what;
    const char* below;
    const char* name;
    const char* created;
    bool newValue;
    bool backedUp;
  } cases[] = {
      {"absent value in an existing key", "Old", "Later", "false", true, false},
      {"value the key had", "Old", "Had", "false", false, true},
      {"value in a new key", "New", "Later", "true", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogDocument log;
    Write first("HKCU", scratch.Narrow(c.below), c.name, nullptr, log.package());
    ASSERT_EQ(first.Run(), 0) << Text(first.request.message);
    Write later("HKCU", scratch.Narrow(c.below), c.name, "filled in", log.package());
    ASSERT_EQ(later.Run(), 0) << Text(later.request.message);
    const std::string path = scratch.Path(c.below);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path, c.name).bytes, TextBytes("filled in"));
    EXPECT_EQ(WithoutKeyRecords(log.Package()), Record(path, c.name, c.created, c.newValue));
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path + "\\" + kBackup, c.name).present, c.backedUp);
  }
}

// A write that fails after the backup was made leaves the registry as it found it: the backup
// value goes, and the backup key too when this write made it.
TEST(WriteRegistryValue, BackupOfAWriteThatFailsIsTakenBack) {
  ScratchKey scratch;
  struct Case {
    const char* what;
    const char* below;
    bool otherBackup;  // the backup key holds the backup of another value already
    bool failCreate;   // the key cannot be opened for the write (else the value write fails)
  } cases[] = {
      {"value write fails", "A", false, false},
      {"key open fails", "B", false, true},
      {"value write fails beside another backup", "C", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = scratch.Path(c.below);
    const std::string backup = path + "\\" + kBackup;
    ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, path, "V", REG_SZ, TextBytes("old")));
    if (c.otherBackup) {
      ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, backup, "W", REG_SZ, TextBytes("kept")));
    }
    RegistryCalls calls = SystemRegistryCalls();
    if (c.failCreate) {
      // The backup key is made through the same call; only the written key fails.
      calls.context = const_cast<char*>(kBackup.c_str());
      calls.createKey = [](void* backupName, RegistryRoot root, const WideString& keyPath,
                           uint32_t* disposition, void** keyOut) {
        const std::string text = Text(keyPath);
        const std::string name = static_cast<const char*>(backupName);
        if (text.size() < name.size() || text.compare(text.size() - name.size(), name.size(), name))
          return int32_t{ERROR_ACCESS_DENIED};
        return SystemRegistryCalls().createKey(nullptr, root, keyPath, disposition, keyOut);
      };
    } else {
      calls.writeText = [](void*, RegistryRoot, const WideString&, const WideString&,
                           const WideChar*, uint32_t, void**) { return int32_t{ERROR_ACCESS_DENIED}; };
    }
    LogDocument log;
    Write write("HKCU", scratch.Narrow(c.below), "V", "new", log.package());
    EXPECT_EQ(WriteRegistryValue(&write.request, calls), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, path, "V").bytes, TextBytes("old"));
    EXPECT_FALSE(GetValue(HKEY_CURRENT_USER, backup, "V").present);
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, backup), c.otherBackup);
    if (c.otherBackup) {
      EXPECT_EQ(GetValue(HKEY_CURRENT_USER, backup, "W").bytes, TextBytes("kept"));
    }
    EXPECT_EQ(log.Text(), "<package/><files/>");
  }
}

// A "regentry" without "dest" writes a value of the root itself: the value it replaces is kept
// in the backup key directly below the root, and it is recorded as replaced, not as new.
TEST(WriteRegistryValue, ValueOfTheRootItselfIsBackedUpAndRecordedAsReplaced) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string("AuralisTest.") + info->name();
  const std::string backup = kBackup;
  struct Cleanup {
    std::string name;
    ~Cleanup() {
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "OrreryUIPrev", 0, KEY_ALL_ACCESS, &key) == 0) {
        RegDeleteValueA(key, name.c_str());
        DWORD values = 1;
        DWORD subkeys = 1;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
        if (values == 0 && subkeys == 0) RegDeleteKeyA(HKEY_CURRENT_USER, "OrreryUIPrev");
      }
      RegDeleteValueA(HKEY_CURRENT_USER, name.c_str());
    }
  } cleanup{name};
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, "", name.c_str(), REG_SZ, TextBytes("before")));
  LogDocument log;
  Write write("HKCU", NarrowString(), name.c_str(), "after", log.package());
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, "", name.c_str()).bytes, TextBytes("after"));
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, backup, name.c_str()).bytes, TextBytes("before"));
  EXPECT_EQ(log.Package(),
            "<WinRegister root=\"HKCU\" key=\"" + name + "\" created=\"false\"/>");
}

std::string KeyRecord(const std::string& path, const char* count = nullptr) {
  std::string r = "<regkey root=\"HKCU\" dest=\"" + path + "\"";
  if (count) r += " RefCount=\"" + std::string(count) + "\"";
  return r + "/>";
}

// Every key level a write makes is recorded, deepest first, and the log saved, before the key
// exists; the shared list counts each level once per package that made or used it, so the key
// goes with its last user. A key no install made is not recorded.
TEST(WriteRegistryValue, KeyLevelsAreRecordedBeforeTheyAreMadeAndCountedPerPackage) {
  ScratchKey scratch;
  ASSERT_TRUE(scratch.Create());
  const std::string a = scratch.Path("A");
  const std::string b = a + "\\B";
  const std::string c = b + "\\C";
  LogDocument log;
  struct Probe {
    const LogDocument* log;
    std::string key;
    int saves = 0;
    std::string packageAtSave;
    bool keyAtSave = true;
  } probe{&log, a};
  const auto write = [&](const LogDocument& into, const std::string& below, const char* name) {
    Write w("HKCU", scratch.Narrow(below), name, "v", into.package());
    w.request.createdKeys = log.files();
    w.request.saveLog = {[](void* context) {
                           Probe* p = static_cast<Probe*>(context);
                           ++p->saves;
                           p->packageAtSave = p->log->Package();
                           p->keyAtSave = KeyExists(HKEY_CURRENT_USER, p->key);
                         },
                         &probe};
    EXPECT_EQ(w.Run(), 0) << Text(w.request.message);
  };

  write(log, "A\\B\\C", "V");
  const std::string made = Record(c, "V", "true", true) + KeyRecord(c) + KeyRecord(b) + KeyRecord(a);
  EXPECT_EQ(probe.saves, 1);
  EXPECT_EQ(probe.packageAtSave, made);
  EXPECT_FALSE(probe.keyAtSave) << "the log was saved before the key was made";
  EXPECT_EQ(log.Package(), made);
  EXPECT_EQ(log.Files(), KeyRecord(c, "1") + KeyRecord(b, "1") + KeyRecord(a, "1"));

  // The same package makes a sibling: only the new level; the levels above are its own already.
  write(log, "A\\B\\D", "V");
  EXPECT_EQ(WithoutKeyRecords(log.Package()), Record(c, "V", "true", true) +
                                                   Record(b + "\\D", "V", "true", true));
  EXPECT_EQ(log.Files(), KeyRecord(c, "1") + KeyRecord(b, "1") + KeyRecord(a, "1") +
                             KeyRecord(b + "\\D", "1"));

  // Another package puts a value into B: it uses B and A, not C or D.
  LogDocument other;
  write(other, "A\\B", "W");
  EXPECT_EQ(other.Package(), Record(b, "W", "false", true) + KeyRecord(b) + KeyRecord(a));
  EXPECT_EQ(log.Files(), KeyRecord(c, "1") + KeyRecord(b, "2") + KeyRecord(a, "2") +
                             KeyRecord(b + "\\D", "1"));

  // A key that was there before any install is nobody's to remove.
  LogDocument third;
  write(third, "", "X");
  EXPECT_EQ(third.Package(), Record(scratch.Path(), "X", "false", true));
}

// A key that cannot be made leaves no records of it; a level made on the way to it stays
// recorded, since it stays.
TEST(WriteRegistryValue, KeyLevelsOfAKeyThatCouldNotBeMadeAreTakenBack) {
  ScratchKey scratch;
  ASSERT_TRUE(scratch.Create());
  struct Case {
    const char* what;
    const char* below;
    bool makesFirstLevel;
  } cases[] = {
      {"nothing made", "None\\Deeper", false},
      {"first level made", "Some\\Deeper", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegistryCalls calls = SystemRegistryCalls();
    calls.context = const_cast<Case*>(&c);
    calls.createKey = [](void* context, RegistryRoot root, const WideString& keyPath,
                         uint32_t* disposition, void** keyOut) {
      if (static_cast<const Case*>(context)->makesFirstLevel) {
        const std::string path = Text(keyPath);
        SystemRegistryCalls().createKey(nullptr, root, WideString(path.substr(0, path.rfind('\\')).c_str()),
                                        disposition, keyOut);
      }
      return int32_t{ERROR_ACCESS_DENIED};
    };
    LogDocument log;
    Write write("HKCU", scratch.Narrow(c.below), "V", "v", log.package());
    write.request.createdKeys = log.files();
    EXPECT_EQ(WriteRegistryValue(&write.request, calls), ERROR_ACCESS_DENIED);
    const std::string first = Text(scratch.Narrow(c.below));
    const std::string level = first.substr(0, first.rfind('\\'));
    EXPECT_EQ(log.Package(), c.makesFirstLevel ? KeyRecord(level) : "");
    EXPECT_EQ(log.Files(), c.makesFirstLevel ? KeyRecord(level, "1") : "");
  }
}

// Texts are stored with their terminator: 12 bytes for 5 characters on NT, 6 on 9x.
TEST(WriteRegistryValue, TextValuesKeepTheirTerminator) {
  ScratchKey scratch;
  struct Case {
    const char* text;
    uint32_t size;
    size_t ntBytes;
    size_t nineXBytes;
  } cases[] = {{"hello", 0, 12, 6}, {"", 0, 2, 1}};
  int index = 0;
  for (const Case& c : cases) {
    const std::string name = "T" + std::to_string(index++);
    Write write("HKCU", scratch.Narrow("Texts"), name.c_str(), c.text);
    write.request.dataSize = c.size;
    ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
    const StoredValue value = GetValue(HKEY_CURRENT_USER, scratch.Path("Texts"), name.c_str());
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.bytes.size(), NtFamily() ? c.ntBytes : c.nineXBytes)
        << "\"" << c.text << "\" size " << c.size;
  }
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, scratch.Path("Texts"), "T0").bytes, TextBytes("hello"));
}

TEST(WriteRegistryValue, BinaryValueAndHandedOutKey) {
  ScratchKey scratch;
  const uint8_t flags[4] = {0, 0, 1, 0};
  void* handle = nullptr;
  Write write("HKEY_CURRENT_USER", scratch.Narrow("Handle"), "Flags", nullptr);
  write.request.data = flags;
  write.request.valueType = kRegistryBinary;
  write.request.dataSize = sizeof flags;
  write.request.keyHandleOut = &handle;
  ASSERT_EQ(write.Run(), 0) << Text(write.request.message);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(RegSetValueExA(static_cast<HKEY>(handle), "ByHandle", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(flags), 4),
            ERROR_SUCCESS);
  CloseRegistryHandle(handle);
  const StoredValue value = GetValue(HKEY_CURRENT_USER, scratch.Path("Handle"), "Flags");
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(value.bytes, std::string("\0\0\x01\0", 4));
  EXPECT_TRUE(GetValue(HKEY_CURRENT_USER, scratch.Path("Handle"), "ByHandle").present);
}

TEST(ResetRegistryRequest, RestoresTheDefaultsButKeepsTheData) {
  RegistryRequest request;
  uint32_t disposition = 0;
  request.rootName.Assign(u"HKCU");
  request.keyPath.Assign(u"a");
  request.valueName.Assign(u"b");
  request.message.Assign("m");
  request.data = "x";
  request.valueType = kRegistryBinary;
  request.dataSize = 4;
  request.dispositionOut = &disposition;
  ResetRegistryRequest(&request);
  EXPECT_TRUE(request.rootName.IsNull() && request.keyPath.IsNull() && request.valueName.IsNull() &&
              request.message.IsNull());
  EXPECT_EQ(request.valueType, kRegistryText);
  EXPECT_EQ(request.dataSize, 0u);
  EXPECT_EQ(request.dispositionOut, nullptr);
  EXPECT_NE(request.data, nullptr);
}

}  // namespace
