// RegisterFileType against the real registry below HKEY_CLASSES_ROOT (a scratch extension and
// type per test), with the shell notification and, for the failure of each step, the registry
// writer replaced by recording stand-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/file_types.h"
#include "log/registry_service.h"
#include "log_test_support.h"
#include "support/family.h"
#include "support/scratch_key.h"
#include "system/system_error_text.h"
#include "system/version_record.h"

namespace {

int g_notifications = 0;
void CountNotification(void*) { ++g_notifications; }

// The writes seen, and the index of the one to refuse (-1: none).
std::vector<std::string> g_writes;
int g_refuseAt = -1;

int32_t RecordingWriter(void*, RegistryRequest* request) {
  std::string seen = NarrowString(request->keyPath).Data();
  if (!request->valueName.IsNull()) seen += "|" + std::string(NarrowString(request->valueName).Data());
  if (static_cast<int>(g_writes.size()) == g_refuseAt) {
    g_writes.push_back(seen + " refused");
    request->message.Assign("Error : refused.\n");
    return 5;
  }
  g_writes.push_back(seen);
  return WriteRegistryValue(request);
}

std::string Text(const NarrowString& text) {
  return text.IsNull() ? "<null>" : std::string(text.Data(), text.Length());
}

class RegisterFileTypeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FillProcessVersion());
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    extension_ = std::string(".auralistest_") + info->name();
    type_ = std::string("AuralisTest.") + info->name();
    Clean();
    calls_ = SystemFileTypeCalls();
    calls_.writeValue = RecordingWriter;
    calls_.notifyAssociationsChanged = CountNotification;
    g_notifications = 0;
    g_writes.clear();
    g_refuseAt = -1;
  }
  void TearDown() override { Clean(); }
  void Clean() {
    DeleteKeyTree(HKEY_CLASSES_ROOT, std::wstring(extension_.begin(), extension_.end()));
    DeleteKeyTree(HKEY_CLASSES_ROOT, std::wstring(type_.begin(), type_.end()));
  }

  // A request as the executor fills it from an element with the given action and icon.
  void Fill(FileTypeRequest* request, const char* action, const char* actionText,
            const char* icon, const DdeExecData* dde) {
    request->extension.AssignConverting(extension_.c_str());
    request->typeName.AssignConverting(type_.c_str());
    request->command.AssignConverting("C:\\A2\\auralis2.exe \"%1\"");
    request->description.AssignConverting("Auralis track");
    if (action) request->action.AssignConverting(action);
    if (actionText) request->actionText.AssignConverting(actionText);
    if (icon) request->icon.AssignConverting(icon);
    request->dde = dde;
    request->packageRecord = log_.package();
  }

  std::string Default(const std::string& below) const {
    const StoredValue value = GetValue(HKEY_CLASSES_ROOT, below, nullptr);
    if (!value.present) return "<missing>";
    std::string text;
    for (size_t i = 0; i < value.bytes.size(); i += NtFamily() ? 2 : 1)
      if (value.bytes[i]) text += value.bytes[i];
    return text;
  }

  std::string Record(const std::string& dest, const char* key, const char* created) const {
    std::string r = "<WinRegister root=\"HKEY_CLASSES_ROOT\" dest=\"" + dest + "\"";
    if (key) r += " key=\"" + std::string(key) + "\"";
    return r + " created=\"" + created + "\"" + (key ? " newvalue=\"true\"" : "") + "/>";
  }

  std::string extension_;
  std::string type_;
  LogDocument log_;
  FileTypeCalls calls_{};
};

TEST_F(RegisterFileTypeTest, WritesTheTableInOrderWithIconAndDde) {
  const DdeExecData dde{WideString("[play(\"%1\")]"), WideString("Auralis2")};
  FileTypeRequest request;
  Fill(&request, "play", nullptr, "C:\\A2\\auralis2.exe,1", &dde);
  ASSERT_TRUE(RegisterFileType(&request, calls_)) << Text(request.errorMessage);
  EXPECT_EQ(g_notifications, 1);

  const std::string t = type_;
  const std::string verb = t + "\\shell\\play";
  EXPECT_EQ(Default(extension_), type_);
  EXPECT_EQ(Default(t), "Auralis track");
  const StoredValue flags = GetValue(HKEY_CLASSES_ROOT, t, "EditFlags");
  EXPECT_EQ(flags.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(flags.bytes, std::string("\x00\x00\x01\x00", 4));
  EXPECT_EQ(Default(t + "\\DefaultIcon"), "C:\\A2\\auralis2.exe,1");
  EXPECT_EQ(Default(t + "\\shell"), "<missing>");
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, t + "\\shell"));
  EXPECT_EQ(Default(verb), "Open");
  EXPECT_EQ(Default(verb + "\\command"), "C:\\A2\\auralis2.exe \"%1\"");
  EXPECT_EQ(Default(verb + "\\ddeexec"), "[play(\"%1\")]");
  EXPECT_EQ(Default(verb + "\\ddeexec\\Application"), "Auralis2");
  EXPECT_EQ(Default(verb + "\\ddeexec\\Topic"), "System");

  EXPECT_EQ(WithoutKeyRecords(log_.Package()),
            Record(extension_, nullptr, "true") + Record(t, nullptr, "true") +
                Record(t, "EditFlags", "false") + Record(t + "\\DefaultIcon", nullptr, "true") +
                Record(t + "\\shell", nullptr, "true") + Record(verb, nullptr, "true") +
                Record(verb + "\\command", nullptr, "true") +
                Record(verb + "\\ddeexec", nullptr, "true") +
                Record(verb + "\\ddeexec\\Application", nullptr, "true") +
                Record(verb + "\\ddeexec\\Topic", nullptr, "true"));
}

TEST_F(RegisterFileTypeTest, MissingActionIsOpenAndNoDdeKeysWithoutDdeData) {
  FileTypeRequest request;
  Fill(&request, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(RegisterFileType(&request, calls_)) << Text(request.errorMessage);
  EXPECT_EQ(g_notifications, 1);
  EXPECT_EQ(Default(type_ + "\\shell\\Open"), "Open");
  EXPECT_EQ(Default(type_ + "\\shell\\Open\\command"), "C:\\A2\\auralis2.exe \"%1\"");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, type_ + "\\shell\\Open\\ddeexec"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, type_ + "\\DefaultIcon"));
  EXPECT_EQ(g_writes, (std::vector<std::string>{extension_, type_, type_ + "|EditFlags",
                                                type_ + "\\shell", type_ + "\\shell\\Open",
                                                type_ + "\\shell\\Open\\command"}));
}

TEST_F(RegisterFileTypeTest, EachFailingStepHasItsMessageAndStopsBeforeTheNotification) {
  const DdeExecData dde{WideString("[open(\"%1\")]"), WideString("Auralis2")};
  const char* const messages[] = {
      "Failed to create extension key - ",
      "",
      "Failed to set EditFlags for file type - ",
      "Failed to register icon - ",
      "Failed to create shell key - ",
      "Failed to create enqueue action - ",
      "Failed to create command key - ",
      "Failed to register DDE execution data - ",
      "Failed to register DDE execution data - ",
      "Failed to register DDE execution data - ",
  };
  for (int step = 0; step < 10; ++step) {
    Clean();
    g_writes.clear();
    g_refuseAt = step;
    g_notifications = 0;
    FileTypeRequest request;
    Fill(&request, "enqueue", "Enqueue", "icon.ico", &dde);
    EXPECT_FALSE(RegisterFileType(&request, calls_)) << "step " << step;
    EXPECT_EQ(Text(request.errorMessage), std::string(messages[step]) + "Error : refused.\n")
        << "step " << step;
    EXPECT_EQ(static_cast<int>(g_writes.size()), step + 1) << "step " << step;
    EXPECT_EQ(g_notifications, 0) << "step " << step;
  }
}

TEST_F(RegisterFileTypeTest, RegistryFailureLeavesEarlierKeysLoggedAndTheShellUntold) {
  // Below a volatile type key no lasting subkey can be made: the icon key fails.
  ASSERT_TRUE(PutValue(HKEY_CLASSES_ROOT, type_, nullptr, 0, "", true));
  FileTypeRequest request;
  Fill(&request, nullptr, nullptr, "icon.ico", nullptr);
  EXPECT_FALSE(RegisterFileType(&request, calls_));
  const std::string expected = "Failed to register icon - Error : Failed to create or open key.\n";
  const std::string message = Text(request.errorMessage);
  EXPECT_EQ(message.substr(0, expected.size()), expected);
  EXPECT_GT(message.size(), expected.size()) << "the system's text follows";
  EXPECT_EQ(g_notifications, 0);
  EXPECT_EQ(Default(extension_), type_);
  EXPECT_EQ(WithoutKeyRecords(log_.Package()), Record(extension_, nullptr, "true") + Record(type_, nullptr, "false") +
                                Record(type_, "EditFlags", "false"));
}

// Three elements of one package for one extension and type: the shared keys are written three
// times but backed up and logged once; the value the extension had is kept in its backup.
TEST_F(RegisterFileTypeTest, ThreeActionsShareOneBackupAndOneRecordOfTheCommonKeys) {
  ASSERT_TRUE(PutValue(HKEY_CLASSES_ROOT, extension_, "", REG_SZ, TextBytes("Other.Type")));
  for (const char* action : {"open", "play", "add"}) {
    FileTypeRequest request;
    Fill(&request, action, nullptr, "icon.ico", nullptr);
    ASSERT_TRUE(RegisterFileType(&request, calls_)) << action << ": " << Text(request.errorMessage);
  }
  EXPECT_EQ(g_notifications, 3);
  EXPECT_EQ(g_writes.size(), 21u);
  EXPECT_EQ(Default(extension_ + "\\OrreryUIPrev"), "Other.Type");
  EXPECT_EQ(Default(extension_), type_);
  const std::string t = type_;
  std::string expected = Record(extension_, nullptr, "false") + Record(t, nullptr, "true") +
                         Record(t, "EditFlags", "false") +
                         Record(t + "\\DefaultIcon", nullptr, "true") +
                         Record(t + "\\shell", nullptr, "true");
  expected += Record(t + "\\shell\\open", nullptr, "true") +
              Record(t + "\\shell\\open\\command", nullptr, "true");
  for (const char* action : {"play", "add"}) {
    const std::string verb = t + "\\shell\\" + action;
    expected += Record(verb, nullptr, "true") + Record(verb + "\\command", nullptr, "true");
  }
  EXPECT_EQ(WithoutKeyRecords(log_.Package()), expected);
}

TEST_F(RegisterFileTypeTest, RefusesWithoutVersionOrWithoutNames) {
  const VersionRecord real = ProcessVersion();
  SetProcessVersion(VersionRecord());
  FileTypeRequest failedQuery;
  Fill(&failedQuery, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(RegisterFileType(&failedQuery, calls_));
  SetProcessVersion(real);
  EXPECT_EQ(Text(failedQuery.errorMessage), "Failed to get OS info.");

  const std::string invalid = "Error : Failed to create or open key.\n" +
                              Text(SystemErrorText(ERROR_INVALID_PARAMETER));
  FileTypeRequest noExtension;
  Fill(&noExtension, nullptr, nullptr, nullptr, nullptr);
  noExtension.extension.AssignConverting("");
  EXPECT_FALSE(RegisterFileType(&noExtension, calls_));
  EXPECT_EQ(Text(noExtension.errorMessage), "Failed to create extension key - " + invalid);
  FileTypeRequest noType;
  Fill(&noType, nullptr, nullptr, nullptr, nullptr);
  noType.typeName.Release();
  EXPECT_FALSE(RegisterFileType(&noType, calls_));
  EXPECT_EQ(Text(noType.errorMessage), invalid);

  EXPECT_TRUE(g_writes.empty());
  EXPECT_EQ(g_notifications, 0);
  EXPECT_EQ(WithoutKeyRecords(log_.Package()), "");
}

TEST(ResetFileTypeRequest, ReleasesTextsAndClearsPointers) {
  const DdeExecData dde{WideString("f"), WideString("a")};
  FileTypeRequest request;
  request.extension.AssignConverting(".x");
  request.action.AssignConverting("play");
  request.errorMessage.Assign("e");
  request.dde = &dde;
  request.packageRecord = reinterpret_cast<IXmlElement*>(&request);
  ResetFileTypeRequest(&request);
  EXPECT_TRUE(request.extension.IsNull() && request.action.IsNull() &&
              request.errorMessage.IsNull());
  EXPECT_EQ(request.dde, nullptr);
  EXPECT_EQ(request.packageRecord, nullptr);
}

}  // namespace
