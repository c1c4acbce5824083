#include "recording_install_effects.h"

#include <cstdlib>
#include <cstring>

#include "engine/services/xml_document.h"
#include "installer/extract_entry.h"
#include "log/file_types.h"
#include "log/log_paths.h"
#include "log/registry_calls.h"
#include "log/registry_service.h"
#include "memory_files.h"
#include "runtime/single_interface_object.h"
#include "system/file_replace.h"
#include "system/last_error.h"
#include "system/paths.h"
#include "system/registry_key.h"
#include "system/support_log.h"
#include "system/system_error_text.h"

namespace {

InstallRecorder* RecorderOf(void* context) { return static_cast<InstallRecorder*>(context); }

std::string Bytes(const WideString& text) {
  std::string bytes;
  for (uint32_t i = 0; i < text.Length(); ++i) bytes += static_cast<char>(text.Data()[i] & 0xFF);
  return bytes;
}

// The answer for an argument: a number picked from it and the salt, the same every time.
uint32_t Answer(const InstallRecorder* recorder, const std::string& argument) {
  uint32_t h = recorder->salt;
  for (char c : argument) h = h * 31 + static_cast<uint8_t>(c);
  return h ^ (h >> 13);
}

// Writes the call down and answers it.
uint32_t Record(void* context, const char* kind, const std::string& argument) {
  InstallRecorder* recorder = RecorderOf(context);
  recorder->calls.push_back(std::string(kind) + "|" + argument);
  return Answer(recorder, argument);
}

bool Succeeds(void* context, const char* kind, const std::string& argument) {
  return Record(context, kind, argument) % 4 != 0;
}

// A payload whose entries exist when the answer says so, each a few bytes long.
class RecordingArchive final : public SingleInterfaceObject<IArchive> {
 public:
  RecordingArchive() : SingleInterfaceObject<IArchive>(kArchiveInterface) {}
  void RecordInto(InstallRecorder* recorder) { recorder_ = recorder; }
  bool GetEntryInfo(const NarrowChar*, ArchiveEntryInfo*) override { return false; }
  uint32_t ReadEntry(const NarrowChar* name, uint8_t** buffer) override {
    const uint32_t answer = Record(recorder_, "read", name ? name : "");
    if (answer % 3 == 0) return 0;
    // The first byte is the length, so that a cut copy on disk shows.
    const uint32_t size = 1 + answer % 16;
    *buffer = static_cast<uint8_t*>(std::malloc(size));
    std::memset(*buffer, 'x', size);
    (*buffer)[0] = static_cast<uint8_t>(size);
    return size;
  }
  void FreeEntryBuffer(uint8_t* buffer) override { std::free(buffer); }
  WideString* GetName(WideString* out) override { return out; }
  void SetName(const WideString&) override {}
  bool OpenStream(FileStream*) override { return false; }
  bool OpenFile(const WideChar*) override { return false; }
  bool OpenFile(const NarrowChar*) override { return false; }
  bool Close() override { return false; }
  uint32_t GetEntryCount() override { return 0; }
  bool GetEntryInfoAt(uint32_t, ArchiveEntryInfo*) override { return false; }
  uint32_t ReadEntryAt(uint32_t, uint8_t**) override { return 0; }

 private:
  InstallRecorder* recorder_ = nullptr;
};

// ---- the log ----

WideString LogPath(void*) { return RecordedLogPath(); }

IXmlDocument* NewDocument(void*) {
  XmlDocumentObject* document = new XmlDocumentObject();
  document->AddReference();
  return document;
}

int Recover(void* context, const WideString& path) {
  Record(context, "recover", Bytes(path));
  return kRecoverNothing;
}

// Sometimes refused, as a replacement over a file held by another program is.
bool Replace(void* context, const WideString& target, const WideString& replacement) {
  const uint32_t answer = Record(context, "replace", Bytes(target));
  if (RecorderOf(context)->faults && answer % 7 == 0) return false;
  return MoveMemoryFile(replacement, target);
}

bool Discard(void* context, const WideString& path) {
  Record(context, "discard", Bytes(path));
  return RemoveMemoryFile(path);
}

// ---- files and folders ----

IArchive* Payload(void* context) {
  static RecordingArchive* archive = [] {
    RecordingArchive* made = new RecordingArchive();
    made->AddReference();
    return made;
  }();
  archive->RecordInto(RecorderOf(context));
  return archive;
}

// Written through the file stream over the in-memory files, with its write limit.
bool WriteOne(void* context, const WideString& path, const uint8_t* bytes, uint32_t size) {
  Record(context, "write", Bytes(path));
  return WriteEntryFile(path, bytes, size);
}

// The log is held open without sharing while a package installs, so it cannot be deleted.
bool DeleteOne(void* context, const WideString& path) {
  Record(context, "delete", Bytes(path));
  if (Compare(path.Data(), RecordedLogPath().Data(), false) == 0) return false;
  return RemoveMemoryFile(path);
}

bool MakeDirectories(void* context, const WideString& path) {
  return Succeeds(context, "mkdirs", Bytes(path));
}

// The levels of path ("\" separated) a folder creation answers for: the deepest existing
// ancestor is picked from the answer, every level below it counts as created.
int MakeDirectoryPath(void* context, const WideString& path, const BeforeCreatingLevels& before) {
  const uint32_t answer = Record(context, "mkpath", Bytes(path));
  const WideChar* text = path.Data();
  const int n = static_cast<int>(path.Length());
  int separators = 0;
  for (int i = 0; i < n; ++i)
    if (text[i] == u'\\') ++separators;
  if (separators == 0 || answer % 5 == 0) return 0;
  if (answer % 5 == 1) return 2;  // already there
  // The first missing level follows the k-th separator.
  int k = static_cast<int>((answer >> 4) % static_cast<uint32_t>(separators));
  for (int i = 0; i < n; ++i) {
    if (text[i] != u'\\') continue;
    if (k-- == 0) {
      if (before.call) before.call(before.context, i);
      break;
    }
  }
  // Sometimes the levels cannot be made after all.
  return answer % 7 == 0 ? 2 : 1;
}

// ---- registry ----

// Registry failures are the system's "access denied".
constexpr int32_t kDenied = 5;

std::string KeyName(RegistryRoot root, const WideString& path) {
  return std::to_string(static_cast<int>(root)) + "|" + Bytes(path);
}

// Whether a key exists is the same answer every time it is asked.
int32_t KeyState(void* context, RegistryRoot root, const WideString& path) {
  const uint32_t answer = Answer(RecorderOf(context), "key|" + KeyName(root, path));
  if (answer % 11 == 0) return kDenied;
  return answer % 3 == 0 ? kRegistryNotFound : 0;
}

int32_t ValueState(void* context, RegistryRoot root, const WideString& path,
                   const WideString& name) {
  const int32_t key = KeyState(context, root, path);
  if (key != 0) return key;
  const uint32_t answer =
      Answer(RecorderOf(context), "value|" + KeyName(root, path) + "|" + Bytes(name));
  if (answer % 13 == 0) return kDenied;
  return answer % 2 == 0 ? kRegistryNotFound : 0;
}

int32_t FindKey(void* context, RegistryRoot root, const WideString& path) {
  Record(context, "regkey", KeyName(root, path));
  return KeyState(context, root, path);
}

int32_t FindValue(void* context, RegistryRoot root, const WideString& path,
                  const WideString& name) {
  Record(context, "regvalue", KeyName(root, path) + "|" + Bytes(name));
  return ValueState(context, root, path, name);
}

int32_t ReadValue(void* context, RegistryRoot root, const WideString& path,
                  const WideString& name, uint32_t* type, RegistryBytes* bytes) {
  Record(context, "regread", KeyName(root, path) + "|" + Bytes(name));
  const int32_t state = ValueState(context, root, path, name);
  if (state != 0) return state;
  *type = kRegistryText;
  bytes->SetSize(0, true);
  bytes->Add('x');
  return 0;
}

int32_t CreateKey(void* context, RegistryRoot root, const WideString& path,
                  uint32_t* disposition, void**) {
  const uint32_t answer = Record(context, "regcreate", KeyName(root, path));
  if (answer % 7 == 0) return kDenied;
  if (disposition)
    *disposition = KeyState(context, root, path) == kRegistryNotFound ? kKeyCreated : kKeyExisted;
  return 0;
}

int32_t Store(void* context, RegistryRoot root, const WideString& path, const WideString& name) {
  const uint32_t answer = Record(context, "regwrite", KeyName(root, path) + "|" + Bytes(name));
  return answer % 5 == 0 ? kDenied : 0;
}

int32_t WriteBytes(void* context, RegistryRoot root, const WideString& path,
                   const WideString& name, uint32_t, const void*, uint32_t, void**) {
  return Store(context, root, path, name);
}

int32_t WriteText(void* context, RegistryRoot root, const WideString& path,
                  const WideString& name, const WideChar*, uint32_t, void**) {
  return Store(context, root, path, name);
}

NarrowString ErrorText(void*, uint32_t) { return NarrowString("recorded failure.\n"); }

int32_t DeleteValue(void* context, RegistryRoot root, const WideString& path,
                    const WideString& name) {
  Record(context, "regunset", KeyName(root, path) + "|" + Bytes(name));
  return 0;
}

int32_t DeleteKey(void* context, RegistryRoot root, const WideString& path) {
  Record(context, "regunmake", KeyName(root, path));
  return 0;
}

RegistryCalls RecordingRegistryCalls(InstallRecorder* recorder) {
  return {recorder,   FindKey,   FindValue, ReadValue,   CreateKey,
          WriteBytes, WriteText, ErrorText, DeleteValue, DeleteKey};
}

int32_t WriteValue(void* context, RegistryRequest* request) {
  return WriteRegistryValue(request, RecordingRegistryCalls(RecorderOf(context)));
}

void NotifyShell(void* context) { Record(context, "assoc-notify", std::string()); }

bool VersionQueried(void*) { return true; }

bool RegisterType(void* context, FileTypeRequest* request) {
  const FileTypeCalls calls = {context, WriteValue, NotifyShell, VersionQueried, ErrorText};
  return RegisterFileType(request, calls);
}

// ---- shortcuts, fonts, programs, components, boxes ----

bool MakeShortcut(void* context, const WideString& target, const WideString& path,
                  const WideString& description, const WideString& workingDirectory) {
  return Succeeds(context, "link", Bytes(path) + "|" + Bytes(target) + "|" + Bytes(description) +
                                       "|" + Bytes(workingDirectory));
}

bool AddFont(void* context, const WideString& path) { return Succeeds(context, "font", Bytes(path)); }

bool RunProgram(void* context, const WideString& application, const WideString& options,
                bool wait) {
  return Succeeds(context, wait ? "run-wait" : "run", Bytes(application) + "|" + Bytes(options));
}

bool Register(void* context, const WideString& path, const WideChar* directory, int32_t mode) {
  WideString where;
  if (directory) where.Assign(directory);
  return Succeeds(context, "component",
                  Bytes(path) + "|" + Bytes(where) + "|" + std::to_string(mode));
}

int ShowBox(void* context, const WideString& caption, const WideString& text, uint32_t) {
  Record(context, "box", Bytes(caption) + "|" + Bytes(text));
  return 1;
}

}  // namespace

WideString RecordedLogPath() { return WideString(u"C:\\WINDOWS\\system32\\OrreryUninstall.xml"); }

InstallEffects RecordingInstallEffects(InstallRecorder* recorder) {
  const LogStorage log = {recorder, NewDocument, Recover, Replace, Discard};
  // In the order of the table's fields.
  return {recorder, LogPath, log, Payload, WriteOne, DeleteOne, MakeDirectories,
          MakeDirectoryPath, WriteValue, RegisterType, MakeShortcut, AddFont, RunProgram,
          Register, ShowBox};
}

// ---- what the executor asks the machine outside its table: the error codes for its reports,
// and the support log (written nowhere here); whether a path exists is in path_queries.cpp ----

void ClearLastSystemError() {}
uint32_t LastSystemError() { return 0; }
bool WaitedForLogReader(int, bool) { return false; }
WideString SystemErrorDescription(uint32_t) { return WideString(u""); }
bool SupportLogIsOpen() { return false; }
bool WriteSupportLog(const WideString&) { return false; }
