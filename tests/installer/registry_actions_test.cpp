#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "executor_test_support.h"
#include "installer/package_install.h"
#include "installer/path_variables.h"
#include "log/log_document.h"
#include "log/log_paths.h"
#include "support/scratch_key.h"
#include "system/file_stream.h"
#include "system/version_record.h"

namespace {

std::wstring WideOf(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The text of a string value, or "<none>" when the key or the value is missing.
std::string TextValue(HKEY root, const std::string& path, const char* name) {
  const std::wstring text = ReadTextValue(root, WideOf(path), name ? WideOf(name) : L"");
  return text == L"<missing>" ? "<none>" : Text(text);
}

// The "WinRegister" children of a log element, one line each with the attributes it has:
// "root dest key=... created=... RefCount=..."; dest is shown after the scratch key's path.
std::vector<std::string> RegistryLines(IXmlElement* list, const std::string& scratchKey,
                                       const char* element) {
  std::vector<std::string> lines;
  for (int32_t i = 0; list && i < list->CountChildren(element); ++i) {
    IXmlElement* entry = list->GetChild(element, i);
    std::string line;
    for (const char* name : {"root", "dest", "key", "created", "newvalue", "RefCount"}) {
      WideString value;
      if (!entry->GetAttribute(name, &value)) continue;
      std::string text = Text(value);
      if (std::string(name) == "dest" && text.compare(0, scratchKey.size(), scratchKey) == 0)
        text = "~" + text.substr(scratchKey.size());
      line += (line.empty() ? "" : " ") + std::string(name) + "=" + text;
    }
    lines.push_back(line);
    entry->Release();
  }
  return lines;
}

const char kExtension[] = ".auralistest";
const char kFileType[] = "AuralisTest.File";

class Registry : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    // The program fills the version record first thing at start-up; file types need it.
    ASSERT_TRUE(FillProcessVersion());
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    key_ = std::string("Software\\AuralisTest\\") + info->test_suite_name() + "." + info->name();
    RemoveScratchKeys();
  }
  void TearDown() override {
    RemoveScratchKeys();
    ExecutorTest::TearDown();
  }
  void RemoveScratchKeys() {
    DeleteKeyTree(HKEY_CURRENT_USER, WideOf(key_));
    DeleteKeyTree(HKEY_CLASSES_ROOT, WideOf(kExtension));
    DeleteKeyTree(HKEY_CLASSES_ROOT, WideOf(kFileType));
  }
  void Install(const char* id) {
    NarrowStringList none;
    InstallSelection(NarrowString(id), none, RecordProgress);
  }
  // Replaces "@K@" by the scratch key's path, then packs.
  void PackWithKey(const std::string& index) {
    std::string text = index;
    for (size_t at = text.find("@K@"); at != std::string::npos; at = text.find("@K@", at))
      text.replace(at, 3, key_);
    Pack(text.c_str());
  }

  // The "WinRegister" records of the package with that ID, and the shared ones.
  std::vector<std::string> PackageRegistry(const char* id) const { return Lines(id, "WinRegister"); }
  std::vector<std::string> SharedRegistry() const { return Lines(nullptr, "WinRegister"); }
  // The same for the "regkey" records of the keys the install made.
  std::vector<std::string> PackageKeys(const char* id) const { return Lines(id, "regkey"); }
  std::vector<std::string> SharedKeys() const { return Lines(nullptr, "regkey"); }

  std::string key_;

 private:
  std::vector<std::string> Lines(const char* id, const char* element) const {
    std::vector<std::string> lines;
    IXmlDocument* document = NewLogDocument();
    if (!document) return lines;
    FileStream file;
    if (file.Open(UninstallLogPath(), kStreamRead | kStreamShareRead | kStreamOpenExisting) &&
        document->Load(&file) == 0) {
      IXmlElement* root = document->GetRoot();
      IXmlElement* log = root ? root->GetChild("UninstallLog", 0) : nullptr;
      IXmlElement* list = nullptr;
      if (log && id) {
        IXmlElement* packages = log->GetChild("packages", 0);
        const WideString wideId(id);
        if (packages) list = packages->FindChild("package", "ID", wideId.Data(), kXmlMatchExact, 0);
        if (packages) packages->Release();
      } else if (log) {
        list = log->GetChild("files", 0);
      }
      lines = RegistryLines(list, key_, element);
      if (list) list->Release();
      if (log) log->Release();
      if (root) root->Release();
    }
    document->Release();
    return lines;
  }
};

}  // namespace

TEST_F(Registry, ValueIsExpandedAndKeyPathStaysAsWritten) {
  SetPathVariable(NarrowString("instdir"), WideString(u"C:/Program Files/Auralis2"));
  PackWithKey(R"X(<InstallerConfig><package ID="P" name="p">
      <regentry root="HKEY_CURRENT_USER" dest="@K@\$(instdir)" key="Path"
                value="$(instdir)/bin/auralis2.exe"/>
      <regentry root="HKCU" dest="@K@\Default" value="fallback"/>
      <regentry root="HKCU" dest="@K@\Empty" key="Blank" value=""/>
      <regentry root="HKCU" dest="@K@\Undefined" key="Lost" value="$(nope)\x"/>
      <regentry root="HKCU" dest="@K@\KeyOnly"/>
    </package></InstallerConfig>)X");
  Install("P");

  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_ + "\\$(instdir)", "Path"),
            "C:\\Program Files\\Auralis2\\bin\\auralis2.exe");
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_ + "\\Default", nullptr), "fallback");
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_ + "\\Empty", "Blank"), "");
  // A value that does not expand is not written: the key alone is made.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Undefined"));
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_ + "\\Undefined", "Lost"), "<none>");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + "\\KeyOnly"));
  EXPECT_TRUE(gMessages.empty());

  EXPECT_EQ(PackageRegistry("P"),
            (std::vector<std::string>{
                "root=HKEY_CURRENT_USER dest=~\\$(instdir) key=Path created=true newvalue=true",
                "root=HKCU dest=~\\Default created=true",
                "root=HKCU dest=~\\Empty key=Blank created=true newvalue=true",
                "root=HKCU dest=~\\Undefined key=Lost created=true newvalue=true",
                "root=HKCU dest=~\\KeyOnly created=true",
            }));
  EXPECT_TRUE(SharedRegistry().empty()) << "nothing was marked shared";
}

TEST_F(Registry, FailedEntryShowsOneMessageAndTheNextRuns) {
  // A key name above 255 characters is refused by the registry itself.
  const std::string tooLong(300, 'k');
  PackWithKey(R"X(<InstallerConfig><package ID="P" name="p">
      <regentry root="hkcu" dest="@K@\Lower" key="v" value="1"/>
      <regentry dest="@K@\NoRoot" key="v" value="1"/>
      <regentry root="HKCU" dest="@K@\)X" + tooLong + R"X(" key="v" value="1"/>
      <regentry root="HKCU" dest="@K@\After" key="v" value="written"/>
    </package></InstallerConfig>)X");
  Install("P");

  ASSERT_EQ(gMessages.size(), 3u);
  EXPECT_EQ(gMessages[0], "Error|Failed to set registry key!\nError : Unknown registry root.");
  EXPECT_EQ(gMessages[1], gMessages[0]) << "a missing root is unknown too";
  EXPECT_EQ(gMessages[2].rfind("Error|Failed to set registry key!\nError : Failed to create or open key.\n", 0), 0u)
      << gMessages[2];
  EXPECT_GT(gMessages[2].size(),
            std::string("Error|Failed to set registry key!\nError : Failed to create or open key.\n").size())
      << "the system's text follows";
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Lower"));
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_ + "\\After", "v"), "written");
  EXPECT_EQ(PackageRegistry("P"),
            (std::vector<std::string>{"root=HKCU dest=~\\After key=v created=true newvalue=true"}))
      << "failed writes are not logged";
}

// A value whose first entry in the package writes no data (a key-only entry naming it, a value
// that does not expand) and that a later entry creates is recorded as new from the first one,
// so the uninstall deletes it; a value the key had is kept in the backup and recorded as
// replaced.
TEST_F(Registry, ValueFilledInByALaterEntryIsRecordedFromItsFirst) {
  ASSERT_TRUE(SetTextValue(HKEY_CURRENT_USER, WideOf(key_), L"Had", L"before"));
  PackWithKey(R"X(<InstallerConfig><package ID="P" name="p">
      <regentry root="HKCU" dest="@K@" key="KeyOnly"/>
      <regentry root="HKCU" dest="@K@" key="Unexpanded" value="$(nope)"/>
      <regentry root="HKCU" dest="@K@" key="Had"/>
      <regentry root="HKCU" dest="@K@" key="KeyOnly" value="1"/>
      <regentry root="HKCU" dest="@K@" key="Unexpanded" value="2"/>
      <regentry root="HKCU" dest="@K@" key="Had" value="3"/>
    </package></InstallerConfig>)X");
  Install("P");
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_, "KeyOnly"), "1");
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_, "Unexpanded"), "2");
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_, "Had"), "3");
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_ + "\\OrreryUIPrev", "Had"), "before");
  EXPECT_EQ(PackageRegistry("P"), (std::vector<std::string>{
                                      "root=HKCU dest=~ key=KeyOnly created=false newvalue=true",
                                      "root=HKCU dest=~ key=Unexpanded created=false newvalue=true",
                                      "root=HKCU dest=~ key=Had created=false",
                                  }));
}

TEST_F(Registry, SharedEntryCountsEveryPackage) {
  PackWithKey(R"X(<InstallerConfig>
      <package ID="P" name="p"><regentry root="HKCU" dest="@K@" key="Shared" value="p" shared="true"/>
        <regentry root="HKCU" dest="@K@" key="Own" value="p"/></package>
      <package ID="Q" name="q"><regentry root="HKCU" dest="@K@" key="Shared" value="q" shared="yes"/></package>
    </InstallerConfig>)X");
  Install("P");
  EXPECT_EQ(SharedRegistry(), (std::vector<std::string>{
                                  "root=HKCU dest=~ key=Shared created=true newvalue=true RefCount=1"}));
  Install("Q");
  Install("P");  // a re-install of a package adds no further count
  EXPECT_EQ(SharedRegistry(), (std::vector<std::string>{
                                  "root=HKCU dest=~ key=Shared created=true newvalue=true RefCount=2"}));
  EXPECT_EQ(PackageRegistry("Q"), (std::vector<std::string>{"root=HKCU dest=~ key=Shared created=false"}));
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_, "Shared"), "p");
  EXPECT_TRUE(gMessages.empty());
}

// Two packages write into a key the first one makes: both hold a record of it and the shared
// list counts them, so the key outlives the first package's uninstall and goes with the last.
TEST_F(Registry, KeyOfTwoPackagesIsRecordedForBoth) {
  ASSERT_TRUE(SetTextValue(HKEY_CURRENT_USER, WideOf(key_), L"Before", L"x"));
  PackWithKey(R"X(<InstallerConfig>
      <package ID="P" name="p"><regentry root="HKCU" dest="@K@\Common\Deeper" key="A" value="p"/></package>
      <package ID="Q" name="q"><regentry root="HKEY_CURRENT_USER" dest="@K@\Common" key="B" value="q"/></package>
    </InstallerConfig>)X");
  Install("P");
  Install("Q");
  Install("Q");  // a re-install counts no further
  EXPECT_EQ(PackageKeys("P"), (std::vector<std::string>{"root=HKCU dest=~\\Common\\Deeper",
                                                         "root=HKCU dest=~\\Common"}));
  EXPECT_EQ(PackageKeys("Q"), (std::vector<std::string>{"root=HKEY_CURRENT_USER dest=~\\Common"}));
  EXPECT_EQ(SharedKeys(), (std::vector<std::string>{"root=HKCU dest=~\\Common\\Deeper RefCount=1",
                                                     "root=HKCU dest=~\\Common RefCount=2"}));
  EXPECT_TRUE(gMessages.empty());
}

TEST_F(Registry, ExtensionWithoutActionRegistersOpen) {
  SetPathVariable(NarrowString("instdir"), WideString(u"C:/Auralis2"));
  Pack(R"X(<InstallerConfig><package ID="P" name="p">
      <registerextension ext=".auralistest" type="AuralisTest.File" description="Auralis test file"
                         action_text="Play it" command="$(instdir)/auralis2.exe &quot;%1&quot;"
                         icon="$(instdir)/auralis2.exe,1">
        <ddeexec format="[open(&quot;%1&quot;)]" application="Auralis2"/>
        <ddeexec format="second" application="Second"/>
      </registerextension>
      <registerextension ext=".auralistest" description="no type"/>
      <registerextension ext=".auralistest" type="AuralisTest.File" action="Enqueue"
                         command="$(instdir)/auralis2.exe -add &quot;%1&quot;"/>
    </package></InstallerConfig>)X");
  Install("P");

  const std::string type = kFileType;
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, kExtension, nullptr), type);
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type, nullptr), "Auralis test file");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\DefaultIcon", nullptr), "C:\\Auralis2\\auralis2.exe,1");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\Open", nullptr), "Open")
      << "without an action its text is not read";
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\Open\\command", nullptr),
            "C:\\Auralis2\\auralis2.exe \"%1\"");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\Open\\ddeexec", nullptr), "[open(\"%1\")]");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\Open\\ddeexec\\Application", nullptr),
            "Auralis2");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\Open\\ddeexec\\Topic", nullptr), "System");
  // The third element names its action; a missing menu text is "Open" as well.
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\Enqueue", nullptr), "Open");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\Enqueue\\command", nullptr),
            "C:\\Auralis2\\auralis2.exe -add \"%1\"");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, type + "\\shell\\Enqueue\\ddeexec"));

  ASSERT_EQ(gMessages.size(), 1u) << "only the element without a type fails";
  EXPECT_EQ(gMessages[0].rfind("Error|Failed to register extension handler!\n", 0), 0u) << gMessages[0];
  EXPECT_GT(gMessages[0].size(), std::string("Error|Failed to register extension handler!\n").size());

  const std::vector<std::string> records = PackageRegistry("P");
  for (const char* dest : {".auralistest", "AuralisTest.File\\shell\\Open\\command",
                           "AuralisTest.File\\shell\\Enqueue\\command"}) {
    const std::string line = std::string("root=HKEY_CLASSES_ROOT dest=") + dest;
    bool found = false;
    for (const std::string& record : records) found = found || record.rfind(line + " ", 0) == 0;
    EXPECT_TRUE(found) << dest << " is logged in the package record";
  }
}

// Values and commands are texts, not paths: a URL and a switch keep their "/", while the paths
// that "$(instdir)" begins get "\" as before; an icon names a file and turns every "/".
TEST_F(Registry, SlashesStayAsWrittenOutsideThePathsOfReferences) {
  SetPathVariable(NarrowString("instdir"), WideString(u"C:/Program Files/Auralis2"));
  PackWithKey(R"X(<InstallerConfig><package ID="P" name="p">
      <regentry root="HKCU" dest="@K@" key="HelpLink" value="http://www.auralis.example/help/index.html"/>
      <regentry root="HKCU" dest="@K@" key="Bin" value="$(instdir)/bin"/>
      <regentry root="HKCU" dest="@K@" key="Play"
                value="&quot;$(instdir)/my player/auralis2.exe&quot; /play &quot;%1&quot;"/>
      <regentry root="HKCU" dest="@K@" key="Literal" value="C:/Data/x.txt"/>
      <registerextension ext=".auralistest" type="AuralisTest.File" description="Tracks/Lists"
                         action="play" command="$(instdir)/auralis2.exe /play &quot;%1&quot;"
                         icon="C:/Icons/a.ico,0"/>
    </package></InstallerConfig>)X");
  Install("P");
  EXPECT_TRUE(gMessages.empty());
  const struct {
    const char* name;
    const char* expected;
  } values[] = {
      {"HelpLink", "http://www.auralis.example/help/index.html"},
      {"Bin", "C:\\Program Files\\Auralis2\\bin"},
      {"Play", "\"C:\\Program Files\\Auralis2\\my player\\auralis2.exe\" /play \"%1\""},
      {"Literal", "C:/Data/x.txt"},
  };
  for (const auto& v : values) EXPECT_EQ(TextValue(HKEY_CURRENT_USER, key_, v.name), v.expected) << v.name;
  const std::string type = kFileType;
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type, nullptr), "Tracks/Lists");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\shell\\play\\command", nullptr),
            "C:\\Program Files\\Auralis2\\auralis2.exe /play \"%1\"");
  EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, type + "\\DefaultIcon", nullptr),
            "C:\\Icons\\a.ico,0");
}
