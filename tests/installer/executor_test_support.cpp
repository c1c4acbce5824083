#include "executor_test_support.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "installer/component_directory.h"
#include "installer/install_path.h"
#include "installer/package_selection.h"
#include "installer/path_variables.h"
#include "installer/payload.h"
#include "installer/payload_program.h"
#include "log/uninstall_log.h"
#include "runtime/runtime_loader.h"
#include "support/build_paths.h"
#include "system/file_stream.h"
#include "system/message_box.h"
#include "system/paths.h"
#include "tools/installer_build.h"

std::vector<double> gProgress;
std::vector<std::string> gMessages;

void RecordProgress(double value) { gProgress.push_back(value); }

namespace {

int CaptureBox(const WideString& caption, const WideString& text, uint32_t) {
  gMessages.push_back(Text(caption) + "|" + Text(text));
  return kAnswerOk;
}

std::string FileOrEmpty(const std::wstring& path) {
  std::string bytes;
  return ReadWholeFile(path, &bytes) ? bytes : std::string();
}

// The first child called name with one reference, descending through names.
IXmlElement* Descend(IXmlElement* from, std::initializer_list<const char*> names) {
  from->AddReference();
  for (const char* name : names) {
    IXmlElement* child = from->GetChild(name, 0);
    from->Release();
    if (!child) return nullptr;
    from = child;
  }
  return from;
}

}  // namespace

std::string ComponentLibraryBytes() { return FileOrEmpty(BinPath(L"engine\\conduit.dll")); }

std::string ChildProgramBytes() { return FileOrEmpty(WindowsPathOf(EXECUTOR_CHILD_EXE)); }

void ExecutorTest::SetUp() {
  ASSERT_FALSE(scratch_.path().empty());
  ASSERT_TRUE(GetCurrentPath(&savedDirectory_));
  logPath_ = Std(UninstallLogPath());
  ASSERT_FALSE(logPath_.empty());
  savedLog_ = ReadWholeFile(logPath_);
  DeleteFileW(logPath_.c_str());
  ClearPathVariables();
  SetPathVariable(NarrowString("s"), Wide(scratch_.path()));
  SetInstallPathValue(Wide(At(L"instdir")));
  ClearSelections();
  gProgress.clear();
  gMessages.clear();
  SetMessageBoxHook(CaptureBox);
  ASSERT_TRUE(CreateDirectoryW(At(L"run").c_str(), nullptr));
  SetExtractionDirectory(Wide(At(L"run")));
}

void ExecutorTest::TearDown() {
  ReleasePayload();
  SetExtractionDirectory(WideString());
  SetMessageBoxHook(nullptr);
  ClearPathVariables();
  SetInstallPathValue(WideString());
  // The component service moves the current directory into the scratch tree.
  SetCurrentPath(savedDirectory_);
  if (savedLog_ == "<missing>")
    DeleteFileW(logPath_.c_str());
  else
    WriteWholeFile(logPath_, savedLog_);
}

std::string ExecutorTest::Scratch(const std::string& text) const {
  const std::string root = Text(Wide(scratch_.path()));
  std::string out = text;
  for (size_t at = out.find("@S@"); at != std::string::npos; at = out.find("@S@", at + root.size()))
    out.replace(at, 3, root);
  return out;
}

void ExecutorTest::Pack(const char* index, const std::vector<Entry>& entries) {
  ReleasePayload();
  static int serial = 0;
  const std::wstring name = L"payload" + std::to_wstring(++serial);
  const std::wstring source = At(name);
  ASSERT_TRUE(CreateDirectoryW(source.c_str(), nullptr));
  if (index) {
    ASSERT_TRUE(WriteWholeFile(source + L"\\index", Scratch(index)));
  }
  for (const Entry& entry : entries) {
    const std::wstring file = source + L"\\" + std::wstring(entry.first.begin(), entry.first.end());
    ASSERT_TRUE(WriteWholeFile(file, entry.second)) << entry.first;
  }
  const std::wstring stub = At(name + L".stub");
  ASSERT_TRUE(WriteWholeFile(stub, "MZ a stand-in image"));
  InstallerBuildOptions options;
  options.stub = stub;
  options.out = At(name + L".exe");
  options.dir = source;
  std::string error;
  ASSERT_TRUE(BuildInstaller(options, &error)) << error;
  ASSERT_TRUE(AcceptPayloadFile(Wide(At(name + L".exe"))));
}

IXmlDocument* ExecutorTest::LoadLog() const {
  IXmlDocument* document = NewLogDocument();
  if (!document) return nullptr;
  FileStream file;
  if (!file.Open(Wide(logPath_), kStreamRead | kStreamShareRead | kStreamOpenExisting) ||
      document->Load(&file) != 0) {
    document->Release();
    return nullptr;
  }
  return document;
}

std::string ExecutorTest::Relative(const WideString& path) const {
  const std::string text = path.IsNull() ? std::string() : Text(path);
  const std::string root = Text(Wide(scratch_.path()));
  if (text.compare(0, root.size(), root) == 0) return "$" + text.substr(root.size());
  return text;
}

std::vector<std::string> ExecutorTest::Records(const char* id) const {
  std::vector<std::string> lines;
  IXmlDocument* document = LoadLog();
  if (!document) return lines;
  IXmlElement* root = document->GetRoot();
  IXmlElement* packages = root ? Descend(root, {"UninstallLog", "packages"}) : nullptr;
  const WideString wideId(id);
  IXmlElement* record =
      packages ? packages->FindChild("package", "ID", wideId.Data(), kXmlMatchExact, 0) : nullptr;
  for (int32_t i = 0; record && i < record->CountChildren(nullptr); ++i) {
    IXmlElement* child = record->GetChild(nullptr, i);
    NarrowString name;
    child->GetName(&name);
    WideString value;
    child->GetAttribute("path", &value);
    std::string line = std::string(name.Data(), name.Length()) + " " + Relative(value);
    if (child->GetAttribute("confirm", &value)) line += " confirm=" + Text(value);
    if (child->GetAttribute("IxaRegister", &value)) line += " IxaRegister=" + Text(value);
    if (child->GetAttribute("ixa_dir", &value)) line += " ixa_dir=" + Relative(value);
    if (child->GetAttribute("existed", &value)) line += " existed=" + Text(value);
    lines.push_back(line);
    child->Release();
  }
  if (record) record->Release();
  if (packages) packages->Release();
  if (root) root->Release();
  document->Release();
  return lines;
}

std::vector<std::string> ExecutorTest::Shared() const {
  std::vector<std::string> lines;
  IXmlDocument* document = LoadLog();
  if (!document) return lines;
  IXmlElement* root = document->GetRoot();
  IXmlElement* files = root ? Descend(root, {"UninstallLog", "files"}) : nullptr;
  for (int32_t i = 0; files && i < files->CountChildren("file"); ++i) {
    IXmlElement* entry = files->GetChild("file", i);
    WideString path;
    WideString count;
    entry->GetAttribute("path", &path);
    entry->GetAttribute("RefCount", &count);
    lines.push_back(Relative(path) + " " + Text(count));
    entry->Release();
  }
  if (files) files->Release();
  if (root) root->Release();
  document->Release();
  return lines;
}

int ExecutorTest::PackageCount() const {
  IXmlDocument* document = LoadLog();
  if (!document) return -1;
  IXmlElement* root = document->GetRoot();
  IXmlElement* packages = root ? Descend(root, {"UninstallLog", "packages"}) : nullptr;
  const int count = packages ? packages->CountChildren("package") : 0;
  if (packages) packages->Release();
  if (root) root->Release();
  document->Release();
  return count;
}

std::string ExecutorTest::LogBytes() const { return ReadWholeFile(logPath_); }

void ExecutorTest::WriteLog(const std::string& bytes) const { WriteWholeFile(logPath_, bytes); }
