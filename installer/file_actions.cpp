#include "installer/file_actions.h"

#include "installer/action_elements.h"
#include "installer/component_directory.h"
#include "installer/extract_entry.h"
#include "installer/files_ahead.h"
#include "installer/folder_records.h"
#include "installer/install_report.h"
#include "installer/path_variables.h"
#include "log/log_records.h"
#include "system/last_error.h"
#include "system/paths.h"

namespace {

// A file that is not there needs no deleting; one that stays is a failure.
void DeleteOne(const InstallEffects& effects, IXmlElement* element) {
  const WideString dest = ActionText(element, "dest");
  WideString path;
  if (!ExpandPath(&path, dest.Data())) {
    ReportActionFailed("delete", dest, WideString(kReasonNotExpanded));
    return;
  }
  ClearLastSystemError();
  if (effects.deleteFile(effects.context, path) || !PathExists(path)) {
    ReportActionDone("delete", path);
    return;
  }
  ReportActionFailed("delete", path, WideString(u"the file could not be deleted"),
                     LastSystemError());
}

void MakeDirectoryOne(const ExecutionContext& context, IXmlElement* element) {
  const WideString dest = ActionText(element, "dest");
  WideString path;
  if (!ExpandPath(&path, dest.Data())) {
    ReportActionFailed("mkdir", dest, WideString(kReasonNotExpanded));
    return;
  }
  // An existing directory is fine: the record tells the uninstaller to offer its removal. It
  // goes in first, so that the save made before new levels are made holds it with theirs.
  AppendMkdirRecord(context.packageRecord, path, ActionText(element, "confirm"),
                    ActionText(element, "quiet_answer"));
  ClearLastSystemError();
  const bool created =
      MakeActionFolder(*context.effects, path, context.packageRecord, LogSaveCallFor(context));
  const uint32_t error = LastSystemError();
  if (created || PathKind(path) == kPathDirectory)
    ReportActionDone("mkdir", path);
  else
    ReportActionFailed("mkdir", path, WideString(u"the directory could not be created"), error);
}

// The destination of a "file" element, expanded; null when it has none or it does not expand.
WideString PlacedPath(IXmlElement* element) {
  WideString path;
  const WideString dest = ActionText(element, "dest");
  if (dest.Length() == 0 || !ExpandPath(&path, dest.Data())) return WideString();
  return path;
}

// A component is marked registered with its new record, before it is registered, so that a
// process ended in between leaves the log ahead of the machine, never behind it (unregistering
// a library that was never registered is harmless); the mark goes again when the registration
// fails. Only the install that adds the record marks it, so that a re-install leaves the record
// as the first install wrote it.
void RecordFileAhead(const ExecutionContext& context, IXmlElement* element,
                     const FileAhead& file) {
  if (context.sharedList && element->GetBooleanAttribute("shared", false))
    RecordSharedFile(context.sharedList, file.path, file.alreadyRecorded,
                     SharedFileIndexFor(context));
  if (file.record && !file.alreadyRecorded && element->GetBooleanAttribute("ixareg", false))
    MarkComponentRegistered(file.record.get(), ComponentDirectory());
}

// The file's records (its "file" record, a shared entry, the component mark) are in the log
// already, saved with those of the files around it.
void PlaceFile(const ExecutionContext& context, IXmlElement* element, const WideString& dest,
               const FileAhead& file) {
  const WideString& path = file.path;
  if (path.IsNull()) {
    ReportActionFailed("file", dest, WideString(kReasonNotExpanded));
    return;
  }
  const bool alreadyRecorded = file.alreadyRecorded;
  IXmlElement* record = file.record.get();
  // The entry writer and the component service expand the destination themselves; handing
  // them the text as written keeps a "$(" inside a variable's value from being expanded twice.
  // Their outcome leaves the record in place: the file is the package's even when it could
  // not be written now.
  const InstallEffects& effects = *context.effects;
  const WideString source = ActionText(element, "source");
  ClearLastSystemError();
  const bool written =
      ExtractEntryToFile(dest, source.IsNull() ? u"" : source.Data(), context.packageRecord,
                         LogSaveCallFor(context), effects, context.folders, file.recordsUnsaved);
  const uint32_t error = LastSystemError();
  bool registered = true;
  if (element->GetBooleanAttribute("ixareg", false)) {
    const WideString& directory = ComponentDirectory();
    registered = effects.registerComponent(effects.context, dest,
                                           directory.Length() ? directory.Data() : nullptr, 2);
    if (!registered && record && !alreadyRecorded) ClearComponentRegistered(record);
  }
  if (!written)
    ReportActionFailed("file", path,
                       WideString::Formatted(u"the payload entry \"%s\" could not be written "
                                             u"there (missing or damaged entry, or the file is "
                                             u"in use or read-only)",
                                             source.IsNull() ? u"" : source.Data()),
                       error);
  else if (!registered)
    ReportActionFailed("file", path,
                       WideString(u"the component runtime did not register the library"));
  else
    ReportActionDone("file", path);
}

}  // namespace

void RunDeleteActions(const ExecutionContext& context) {
  ForEachAction(context.package, "delete", [&context](IXmlElement* element, int32_t, int32_t) {
    if (element) DeleteOne(*context.effects, element);
  });
}

void RunMkdirActions(const ExecutionContext& context) {
  ForEachAction(context.package, "mkdir", [&context](IXmlElement* element, int32_t, int32_t) {
    if (element) MakeDirectoryOne(context, element);
  });
}

void RunFileActions(const ExecutionContext& context) {
  FilesAhead ahead("file", PlacedPath, RecordFileAhead, true);
  ahead.entriesAhead = true;
  ForEachFileAction(context, &ahead,
                    [&context](IXmlElement* element, int32_t index, int32_t count,
                               const FileAhead* file) {
                      const WideString dest = element ? ActionText(element, "dest") : WideString();
                      if (element && dest.Length() == 0) return;
                      if (element) PlaceFile(context, element, dest, *file);
                      if (context.progress) context.progress(ProgressShare(index, count));
                    });
  EndEntriesAhead(context);
}
