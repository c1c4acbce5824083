// The package executor changes the machine only through its table of effects: with a table that
// records and does nothing, every kind of action reaches the table in its order, the log still
// gets the records its decisions make, and no file, folder, registry key or box appears.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "executor_test_support.h"
#include "installer/extract_entry.h"
#include "installer/install_config.h"
#include "installer/install_effects.h"
#include "installer/top_level_packages.h"
#include "log/file_types.h"
#include "log/log_journal.h"
#include "log/registry_calls.h"
#include "log/registry_service.h"
#include "system/file_operations.h"
#include "system/registry_key.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace {

std::vector<std::string> g_calls;

// The low bytes of the characters, an empty text for a null one.
std::string Chars(const WideString& text) {
  std::string bytes;
  for (uint32_t i = 0; i < text.Length(); ++i) bytes += static_cast<char>(text.Data()[i] & 0xFF);
  return bytes;
}

// The registry as a recording table sees it: no key exists, every act succeeds.
RegistryCalls RecordingRegistry() {
  RegistryCalls calls = SystemRegistryCalls();
  calls.findKey = [](void*, RegistryRoot, const WideString&) { return kRegistryNotFound; };
  calls.findValue = [](void*, RegistryRoot, const WideString&, const WideString&) {
    return kRegistryNotFound;
  };
  calls.readValue = [](void*, RegistryRoot, const WideString&, const WideString&, uint32_t*,
                       RegistryBytes*) { return kRegistryNotFound; };
  calls.createKey = [](void*, RegistryRoot, const WideString& path, uint32_t* disposition,
                       void**) {
    g_calls.push_back("key " + Chars(path));
    if (disposition) *disposition = kKeyCreated;
    return int32_t{0};
  };
  calls.writeBytes = [](void*, RegistryRoot, const WideString& path, const WideString& name,
                        uint32_t, const void*, uint32_t, void**) {
    g_calls.push_back("value " + Chars(path) + "|" + Chars(name));
    return int32_t{0};
  };
  calls.writeText = [](void*, RegistryRoot, const WideString& path, const WideString& name,
                       const WideChar*, uint32_t, void**) {
    g_calls.push_back("value " + Chars(path) + "|" + Chars(name));
    return int32_t{0};
  };
  return calls;
}

int32_t WriteRecorded(void*, RegistryRequest* request) {
  return WriteRegistryValue(request, RecordingRegistry());
}

// The system's table with every act that changes the machine recorded instead; the log's own
// storage and the payload stay the system's, so the decisions run on the real log.
InstallEffects RecordingEffects() {
  InstallEffects effects = SystemInstallEffects();
  effects.writeFile = [](void*, const WideString& path, const uint8_t*, uint32_t) {
    g_calls.push_back("write " + Chars(path));
    return true;
  };
  effects.deleteFile = [](void*, const WideString& path) {
    g_calls.push_back("delete " + Chars(path));
    return true;
  };
  effects.makeDirectories = [](void*, const WideString& path) {
    g_calls.push_back("mkdirs " + Chars(path));
    return true;
  };
  effects.makeDirectoryPath = [](void*, const WideString& path, const BeforeCreatingLevels&) {
    g_calls.push_back("folder " + Chars(path));
    return 2;
  };
  effects.writeRegistryValue = WriteRecorded;
  effects.registerFileType = [](void*, FileTypeRequest* request) {
    FileTypeCalls calls = SystemFileTypeCalls();
    calls.writeValue = WriteRecorded;
    calls.notifyAssociationsChanged = [](void*) { g_calls.push_back("associations"); };
    calls.versionQueried = [](void*) { return true; };
    return RegisterFileType(request, calls);
  };
  effects.createShortcut = [](void*, const WideString&, const WideString& path,
                              const WideString&, const WideString&) {
    g_calls.push_back("link " + Chars(path));
    return true;
  };
  effects.addFont = [](void*, const WideString& path) {
    g_calls.push_back("font " + Chars(path));
    return true;
  };
  effects.runProgram = [](void*, const WideString& application, const WideString& options,
                          bool) {
    g_calls.push_back("run " + Chars(application) + Chars(options));
    return false;
  };
  effects.registerComponent = [](void*, const WideString& path, const WideChar*, int32_t) {
    g_calls.push_back("component " + Chars(path));
    return true;
  };
  effects.showMessage = [](void*, const WideString& caption, const WideString& text, uint32_t) {
    g_calls.push_back("box " + Chars(caption) + "|" + Chars(text));
    return 1;
  };
  return effects;
}

bool KeyExists(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class Effects : public ExecutorTest {};

}  // namespace

TEST_F(Effects, EveryActionGoesThroughTheTableAndTheLogStillRecordsIt) {
  Pack(R"(<InstallerConfig><package ID="P" name="p">
      <registerextension ext=".auralisfx" type="AuralisFx.Test" command="x"/>
      <regentry root="HKCU" dest="Software\AuralisEffectsTest" key="V" value="1"/>
      <link path="$(s)\links\l.lnk" target="$(s)\app\a.txt"/>
      <font dest="$(s)\fonts\f.ttf" source="a" description="F"/>
      <file dest="$(s)\app\a.txt" source="a" ixareg="true"/>
      <runprocess application="child.exe" options=" x" error="could not run"/>
      <mkdir dest="$(s)\made" confirm="true"/>
      <delete dest="$(s)\old.txt"/>
    </package></InstallerConfig>)",
       {{"a", "bytes"}});
  ASSERT_TRUE(WriteWholeFile(At(L"old.txt"), "kept"));
  g_calls.clear();
  InstallConfig config;
  ASSERT_TRUE(LoadInstallConfig(&config));
  const InstallEffects effects = RecordingEffects();
  InstallAllPackages(config.root, nullptr, effects);
  ReleaseInstallConfig(&config);

  const std::string s = Scratch("@S@");
  const std::vector<std::string> expected = {
      "delete " + s + "\\old.txt",
      "folder " + s + "\\made",
      "run child.exe x",
      "box Error|could not run",
      "folder " + s + "\\app",
      "write " + s + "\\app\\a.txt",
      "component $(s)\\app\\a.txt",
      "folder " + s + "\\fonts",
      "write " + s + "\\fonts\\f.ttf",
      "font " + s + "\\fonts\\f.ttf",
      "folder " + s + "\\links",
      "link " + s + "\\links\\l.lnk",
      "key Software\\AuralisEffectsTest",
      "value Software\\AuralisEffectsTest|V",
      "key .auralisfx",
      "value .auralisfx|",
  };
  std::string seen;
  for (const std::string& call : g_calls) seen += "\n  " + call;
  ASSERT_GE(g_calls.size(), expected.size()) << seen;
  EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + expected.size()), expected)
      << seen;
  EXPECT_EQ(g_calls.back(), "associations");

  EXPECT_EQ(ReadWholeFile(At(L"old.txt")), "kept");
  for (const wchar_t* made : {L"made", L"app", L"fonts", L"links"}) EXPECT_FALSE(Exists(At(made)));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\AuralisEffectsTest"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".auralisfx"));
  EXPECT_TRUE(gMessages.empty()) << "no box reached the system";

  const std::vector<std::string> records = Records("P");
  const std::vector<std::string> placed = {"mkdir $\\made confirm=true",
                                           "file $\\app\\a.txt IxaRegister=true",
                                           "file $\\fonts\\f.ttf", "file $\\links\\l.lnk"};
  ASSERT_GE(records.size(), placed.size());
  EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + placed.size()), placed);
  // The registry's records follow the recording table's answers: every key new, so every level
  // of every key is recorded as made.
  size_t values = 0;
  size_t keys = 0;
  for (size_t i = placed.size(); i < records.size(); ++i) {
    if (records[i] == "WinRegister ") ++values;
    else if (records[i] == "regkey ") ++keys;
    else ADD_FAILURE() << records[i];
  }
  EXPECT_EQ(values, 1u + 6u) << "the value, then the file type's six writes";
  EXPECT_EQ(keys, 2u + 5u) << "Software\\AuralisEffectsTest, then the file type's five keys";
}

namespace {

// The log file as its last replacement left it, how many replacements there were, and every
// change that the log on disk (the file with its journal) did not name when it was made.
std::string g_saved;
std::wstring g_journalPath;
int g_saves = 0;
std::vector<int> g_savesAtWrite;
std::vector<std::string> g_unnamed;

// What a process ended now would leave: the log file with the entries of its journal, and how
// many checkpoints made it (replacements and entries). Folded again only when the journal grew.
struct Durable {
  std::string base;
  std::string journal;
  std::string text;
  int entries = 0;
};
Durable g_durable;

const Durable& DurableLog() {
  std::string journal;
  if (!ReadWholeFile(g_journalPath, &journal)) journal.clear();
  if (journal == g_durable.journal && g_saved == g_durable.base) return g_durable;
  g_durable.base = g_saved;
  g_durable.journal = journal;
  g_durable.text = g_saved;
  g_durable.entries = 0;
  LogText folded;
  int32_t applied = 0;
  if (ApplyJournal(reinterpret_cast<const uint8_t*>(g_saved.data()),
                   static_cast<uint32_t>(g_saved.size()),
                   reinterpret_cast<const uint8_t*>(journal.data()),
                   static_cast<uint32_t>(journal.size()), &folded, &applied) == kJournalApplied) {
    g_durable.text.assign(reinterpret_cast<const char*>(folded.Bytes()), folded.Length());
    g_durable.entries = applied;
  }
  return g_durable;
}

bool Named(const WideString& path) {
  return DurableLog().text.find("path=\"" + Utf8FromWide(Std(path)) + "\"") != std::string::npos;
}

void CheckNamed(const char* change, const WideString& path) {
  if (!Named(path)) g_unnamed.push_back(std::string(change) + " " + Chars(path));
}

bool ReplaceAndKeep(void* context, const WideString& target, const WideString& replacement) {
  if (!SystemLogStorage().replace(context, target, replacement)) return false;
  g_saved = ReadWholeFile(Std(target));
  ++g_saves;
  return true;
}

// The levels below the first missing one must all be named once the caller's own call is done.
struct FolderCheck {
  const BeforeCreatingLevels* before;
  const WideString* path;
};

void CheckLevels(void* context, int firstMissing) {
  const FolderCheck* check = static_cast<const FolderCheck*>(context);
  if (check->before->call) check->before->call(check->before->context, firstMissing);
  const WideString& path = *check->path;
  for (int end = firstMissing + 1; end <= static_cast<int>(path.Length()); ++end)
    if (end == static_cast<int>(path.Length()) || path.Data()[end] == u'\\')
      CheckNamed("folder", path.Mid(0, end));
}

// Makes the folder as the system does, with every level about to be made checked against the
// log on disk once the caller's own call (the recording) is done.
int MakeCheckedPath(const WideString& path, const BeforeCreatingLevels& before) {
  FolderCheck check = {&before, &path};
  BeforeCreatingLevels checked;
  checked.call = CheckLevels;
  checked.context = &check;
  return CreateDirectoryPath(path, nullptr, checked);
}

// The system's table, with every file, shortcut and folder checked against the saved log just
// before it is made; shortcuts and fonts are only checked.
InstallEffects CheckingEffects() {
  InstallEffects effects = SystemInstallEffects();
  effects.log.replace = ReplaceAndKeep;
  effects.writeFile = [](void*, const WideString& path, const uint8_t* bytes, uint32_t size) {
    CheckNamed("write", path);
    g_savesAtWrite.push_back(g_saves + DurableLog().entries);
    return WriteEntryFile(path, bytes, size);
  };
  effects.makeDirectories = [](void*, const WideString& path) {
    CheckNamed("mkdirs", path);
    return CreateDirectories(path);
  };
  effects.makeDirectoryPath = [](void*, const WideString& path, const BeforeCreatingLevels& before) {
    return MakeCheckedPath(path, before);
  };
  effects.createShortcut = [](void*, const WideString&, const WideString& path, const WideString&,
                              const WideString&) {
    CheckNamed("link", path);
    return true;
  };
  effects.addFont = [](void*, const WideString&) { return true; };
  // The component's mark is saved with its record, before the runtime registers it.
  effects.registerComponent = [](void*, const WideString& path, const WideChar*, int32_t) {
    if (DurableLog().text.find("\\f3.txt\" IxaRegister=\"true\"") == std::string::npos)
      g_unnamed.push_back("component " + Chars(path));
    return true;
  };
  return effects;
}

// Starts the checks of an install through effects: the log on disk as it is now, no save yet.
void StartChecking(const InstallEffects& effects) {
  const WideString logPath = effects.logPath(effects.context);
  if (!ReadWholeFile(Std(logPath), &g_saved)) g_saved.clear();
  g_journalPath = Std(LogJournalPath(logPath));
  g_durable = Durable();
  g_saves = 0;
  g_savesAtWrite.clear();
  g_unnamed.clear();
}

// Installs every package of the packed configuration through effects, with the checks started
// first. False when the configuration does not load.
bool InstallChecked(const InstallEffects& effects) {
  StartChecking(effects);
  InstallConfig config;
  if (!LoadInstallConfig(&config)) return false;
  InstallAllPackages(config.root, nullptr, effects);
  ReleaseInstallConfig(&config);
  return true;
}

// The changes made before the log on disk named them, a line each.
std::string Unnamed() {
  std::string unnamed;
  for (const std::string& change : g_unnamed) unnamed += "\n  " + change;
  return unnamed;
}

}  // namespace

TEST_F(Effects, EveryFileAndFolderIsInTheSavedLogBeforeItIsMadeWithoutASavePerFile) {
  // More files than one save records ahead; among the first forty, every eighth goes into a
  // folder of its own.
  const int kFiles = 300;
  std::string files;
  std::vector<std::string> expected = {"mkdir $\\made\\sub confirm=", "dir $\\made"};
  int newFolders = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string folder = i % 8 == 0 && i < 40 ? "new" + std::to_string(i) : "app";
    const std::string file = folder + "\\f" + std::to_string(i) + ".txt";
    const char* extra = i == 5 ? " shared=\"true\"" : i == 3 ? " ixareg=\"true\"" : "";
    files += "<file dest=\"$(s)\\" + file + "\" source=\"a\"" + extra + "/>";
    expected.push_back("file $\\" + file + (i == 3 ? " IxaRegister=true" : ""));
    if (folder != "app") {
      expected.push_back("dir $\\" + folder);
      ++newFolders;
    }
  }
  const std::vector<std::string> tail = {"file $\\fonts\\f.ttf", "file $\\links\\a.lnk",
                                         "file $\\menu\\x\\b.lnk", "dir $\\menu\\x", "dir $\\menu"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  const std::string index = "<InstallerConfig><package ID=\"P\" name=\"p\">"
                             "<mkdir dest=\"$(s)\\made\\sub\"/>" + files +
                             "<font dest=\"$(s)\\fonts\\f.ttf\" source=\"a\" description=\"F\"/>"
                             "<link path=\"$(s)\\links\\a.lnk\" target=\"$(s)\\app\\f1.txt\"/>"
                             "<link path=\"$(s)\\menu\\x\\b.lnk\" target=\"$(s)\\app\\f1.txt\"/>"
                             "</package></InstallerConfig>";
  Pack(index.c_str(), {{"a", "bytes"}});
  for (const wchar_t* folder : {L"app", L"fonts", L"links"})
    ASSERT_TRUE(CreateDirectoryW(At(folder).c_str(), nullptr));
  const InstallEffects effects = CheckingEffects();
  ASSERT_TRUE(InstallChecked(effects));

  EXPECT_TRUE(g_unnamed.empty()) << "made before the saved log named them:" << Unnamed();
  EXPECT_TRUE(Exists(At(L"app\\f299.txt")));
  EXPECT_TRUE(Exists(At(L"made\\sub")));
  EXPECT_EQ(Records("P"), expected) << "each file's folder records follow its own record";
  EXPECT_EQ(Shared(), (std::vector<std::string>{"$\\app\\f5.txt 1", "$\\fonts\\f.ttf 1"}));
  ASSERT_EQ(g_savesAtWrite.size(), static_cast<size_t>(kFiles + 1));
  // New folders are recorded ahead with the files of their run: after the first run's save, the
  // second run of files (one run holds 256) and the font's run save once each, never once per
  // file or per new folder.
  EXPECT_LE(g_savesAtWrite.back() - g_savesAtWrite.front(), 2) << newFolders << " new folders";
}

// A full install keeps one log open from package to package: the log file is written once, at
// the end, and every package's files are named on disk (in the journal) before they are written.
TEST_F(Effects, APackageRunWritesTheLogOnceAndNamesEveryFileFirst) {
  std::string index = "<InstallerConfig>";
  for (int p = 0; p < 12; ++p) {
    const std::string id = "P" + std::to_string(p);
    index += "<package ID=\"" + id + "\" name=\"" + id + "\"><file dest=\"$(s)\\app\\" + id +
             ".txt\" source=\"a\"/></package>";
  }
  index += "</InstallerConfig>";
  Pack(index.c_str(), {{"a", "bytes"}});
  ASSERT_TRUE(CreateDirectoryW(At(L"app").c_str(), nullptr));
  const InstallEffects effects = CheckingEffects();
  ASSERT_TRUE(InstallChecked(effects));

  EXPECT_TRUE(g_unnamed.empty()) << "written before the log on disk named them:" << Unnamed();
  EXPECT_EQ(g_saves, 1) << "the log file is replaced once, after the last package";
  ASSERT_EQ(g_savesAtWrite.size(), 12u);
  EXPECT_EQ(g_savesAtWrite.front(), 1) << "one checkpoint before the first file";
  EXPECT_FALSE(Exists(g_journalPath)) << "the run's save folds the journal";
  for (int p = 0; p < 12; ++p) {
    const std::string id = "P" + std::to_string(p);
    EXPECT_EQ(Records(id.c_str()), std::vector<std::string>{"file $\\app\\" + id + ".txt"}) << id;
  }
}

// A file's new folder carries the save of its record. When another program makes that folder
// between the record and the write, no level is made, so the placing saves the record itself.
TEST_F(Effects, AFolderMadeMeanwhileStillHasItsFileNamedFirst) {
  Pack("<InstallerConfig><package ID=\"P\" name=\"p\">"
       "<file dest=\"$(s)\\late\\f.txt\" source=\"a\"/>"
       "<font dest=\"$(s)\\latefonts\\f.ttf\" source=\"a\" description=\"F\"/>"
       "<link path=\"$(s)\\latelinks\\a.lnk\" target=\"$(s)\\late\\f.txt\"/>"
       "</package></InstallerConfig>",
       {{"a", "bytes"}});
  InstallEffects effects = CheckingEffects();
  effects.makeDirectoryPath = [](void*, const WideString& path, const BeforeCreatingLevels& before) {
    CreateDirectoryW(Std(path).c_str(), nullptr);  // the other program is first
    return MakeCheckedPath(path, before);
  };
  ASSERT_TRUE(InstallChecked(effects));

  EXPECT_TRUE(g_unnamed.empty()) << "made before the saved log named them:" << Unnamed();
  EXPECT_TRUE(Exists(At(L"late\\f.txt")));
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"file $\\late\\f.txt", "file $\\latefonts\\f.ttf",
                                                    "file $\\latelinks\\a.lnk"}));
}

// New folders are recorded ahead with the files going into them: files spread over many new
// folders cost one save per run, not one per folder, and each folder is still named before it
// is made. A file whose payload entry is missing gives its folder's records back, and a folder
// that cannot be made loses its records, while a sibling under the same new parent records the
// parent again as it makes it.
TEST_F(Effects, NewFoldersAreRecordedAheadAndTakenBackWhenNotMade) {
  std::string files;
  for (int i = 0; i < 40; ++i)
    files += "<file dest=\"$(s)\\top\\set" + std::to_string(i % 8) + "\\f" + std::to_string(i) +
             ".txt\" source=\"a\"/>";
  files += "<file dest=\"$(s)\\gone\\f.txt\" source=\"missing\"/>"
           "<file dest=\"$(s)\\pair\\refused\\f.txt\" source=\"a\"/>"
           "<file dest=\"$(s)\\pair\\kept\\f.txt\" source=\"a\"/>";
  Pack(("<InstallerConfig><package ID=\"P\" name=\"p\">" + files + "</package></InstallerConfig>")
           .c_str(),
       {{"a", "bytes"}});
  InstallEffects effects = CheckingEffects();
  effects.makeDirectoryPath = [](void*, const WideString& path, const BeforeCreatingLevels& before) {
    // One folder cannot be made: its levels are asked for and refused.
    if (Chars(path).find("\\refused") != std::string::npos) {
      if (before.call)
        before.call(before.context, static_cast<int>(Chars(path).rfind("\\pair") +
                                                     std::string("\\pair").size()));
      return 2;
    }
    return MakeCheckedPath(path, before);
  };
  ASSERT_TRUE(InstallChecked(effects));

  EXPECT_TRUE(g_unnamed.empty()) << "made before the saved log named them:" << Unnamed();
  ASSERT_EQ(g_savesAtWrite.size(), 42u) << "every file but the one without its entry is tried";
  EXPECT_EQ(g_savesAtWrite.front(), g_savesAtWrite[39]) << "eight new folders, one save";
  const std::vector<std::string> records = Records("P");
  const auto has = [&records](const std::string& record) {
    return std::count(records.begin(), records.end(), record);
  };
  EXPECT_EQ(has("dir $\\top"), 1);
  for (int set = 0; set < 8; ++set) EXPECT_EQ(has("dir $\\top\\set" + std::to_string(set)), 1) << set;
  EXPECT_EQ(has("dir $\\gone"), 0) << "no file went into it";
  EXPECT_EQ(has("dir $\\pair\\refused"), 0) << "it could not be made";
  EXPECT_EQ(has("dir $\\pair\\kept"), 1);
  EXPECT_EQ(has("dir $\\pair"), 1) << "made for the folder that could be made";
  EXPECT_TRUE(Exists(At(L"pair\\kept\\f.txt")));
  EXPECT_FALSE(Exists(At(L"gone")));
}
