// The package executor's effects on the machine, each through the system layer or the service
// that does it for the programs.
#include "installer/install_effects.h"

#include <new>

#include "installer/component_registration.h"
#include "installer/entry_read_ahead.h"
#include "installer/extract_entry.h"
#include "installer/payload.h"
#include "installer/payload_program.h"
#include "log/file_types.h"
#include "log/log_paths.h"
#include "log/registry_service.h"
#include "system/file_operations.h"
#include "system/font_resource.h"
#include "system/message_box.h"
#include "system/shortcut.h"

namespace {

WideString LogPath(void*) { return UninstallLogPath(); }

IArchive* Payload(void*) { return PayloadArchiveInstance(); }

// One for the process: only the install worker places files. Never destroyed, so that no thread
// is waited for while the process exits; End joins it before the payload can go.
EntryReadAhead* SharedReadAhead() {
  static EntryReadAhead* ahead = new (std::nothrow) EntryReadAhead();
  return ahead;
}

void ReadAhead(void*, IArchive* archive, const NarrowString* names, int32_t count) {
  const PayloadArchive* payload = PayloadArchiveBehind(archive);
  EntryReadAhead* ahead = SharedReadAhead();
  if (payload && ahead) ahead->Start(payload, names, count);
}

bool TakeAhead(void*, IArchive* archive, const NarrowChar* name, const uint8_t** bytes,
               uint32_t* size) {
  EntryReadAhead* ahead = SharedReadAhead();
  return PayloadArchiveBehind(archive) && ahead && ahead->Take(name, bytes, size);
}

void EndReadAhead(void*) {
  if (EntryReadAhead* ahead = SharedReadAhead()) ahead->End();
}

bool WriteOne(void*, const WideString& path, const uint8_t* bytes, uint32_t size) {
  return WriteEntryFile(path, bytes, size);
}

bool DeleteOne(void*, const WideString& path) { return DeleteOneFile(path); }

bool MakeDirectories(void*, const WideString& path) { return CreateDirectories(path); }

int MakeDirectoryPath(void*, const WideString& path, const BeforeCreatingLevels& before) {
  return CreateDirectoryPath(path, nullptr, before);
}

int32_t WriteValue(void*, RegistryRequest* request) { return WriteRegistryValue(request); }

bool RegisterType(void*, FileTypeRequest* request) { return RegisterFileType(request); }

bool MakeShortcut(void*, const WideString& target, const WideString& path,
                  const WideString& description, const WideString& workingDirectory) {
  return CreateShortcut(target, path, description, workingDirectory);
}

bool AddFont(void*, const WideString& path) { return AddFontResourceFile(path); }

bool RunProgram(void*, const WideString& application, const WideString& options, bool wait) {
  return RunPayloadProgram(application, options, wait);
}

bool Register(void*, const WideString& path, const WideChar* directory, int32_t mode) {
  return RegisterComponent(path, directory, mode);
}

int ShowBox(void*, const WideString& caption, const WideString& text, uint32_t flags) {
  return ShowMessageBox(caption, text, flags);
}

}  // namespace

InstallEffects SystemInstallEffects() {
  // In the order of the table's fields.
  return {nullptr, LogPath, SystemLogStorage(), Payload, WriteOne, DeleteOne, MakeDirectories,
          MakeDirectoryPath, WriteValue, RegisterType, MakeShortcut, AddFont, RunProgram,
          Register, ShowBox, ReadAhead, TakeAhead, EndReadAhead};
}
