#include "installer/font_actions.h"

#include "installer/action_elements.h"
#include "installer/extract_entry.h"
#include "installer/files_ahead.h"
#include "installer/install_report.h"
#include "installer/path_variables.h"
#include "log/log_records.h"
#include "system/last_error.h"

namespace {

// The font's destination and source, expanded; false when either does not expand.
bool FontPaths(IXmlElement* element, WideString* path, WideString* source) {
  return ExpandPath(path, ActionText(element, "dest").Data()) &&
         ExpandPath(source, ActionText(element, "source").Data());
}

// The destination of a font that is installed; null when the element installs nothing.
WideString FontPath(IXmlElement* element) {
  WideString path;
  WideString source;
  if (!FontPaths(element, &path, &source) || path.Length() == 0 || source.Length() == 0 ||
      ActionText(element, "description").Length() == 0)
    return WideString();
  return path;
}

// Fonts are always shared.
void RecordSharedFont(const ExecutionContext& context, IXmlElement*, const FileAhead& file) {
  RecordSharedFile(context.sharedList, file.path, file.alreadyRecorded,
                     SharedFileIndexFor(context));
}

// The font's records (its "file" record and its shared entry) are in the log already, saved
// with those of the fonts around it.
void InstallFont(const ExecutionContext& context, IXmlElement* element, const FileAhead& file) {
  const WideString dest = ActionText(element, "dest");
  WideString path;
  WideString source;
  if (!FontPaths(element, &path, &source)) {
    ReportActionFailed("font", dest, WideString(kReasonNotExpanded));
    return;
  }
  const WideString description = ActionText(element, "description");
  if (path.Length() == 0 || source.Length() == 0 || description.Length() == 0) return;

  // The writer expands the destination itself; it gets the text as written (see file actions).
  const InstallEffects& effects = *context.effects;
  ClearLastSystemError();
  const bool written =
      ExtractEntryToFile(dest, source.Data(), context.packageRecord, LogSaveCallFor(context),
                         effects, context.folders, file.recordsUnsaved);
  const uint32_t error = LastSystemError();
  if (!written) {
    ReportActionFailed("font", path,
                       WideString::Formatted(u"the payload entry \"%s\" could not be written there",
                                             source.Data()),
                       error);
    return;
  }
  if (!effects.addFont(effects.context, path)) {
    ReportActionFailed("font", path, WideString(u"the system did not add the font to its table"));
    return;
  }
  ReportActionDone("font", path);
}

}  // namespace

void RunFontActions(const ExecutionContext& context) {
  FilesAhead ahead("font", FontPath, RecordSharedFont, true);
  ahead.entriesAhead = true;
  ForEachFileAction(context, &ahead,
                    [&context](IXmlElement* element, int32_t, int32_t, const FileAhead* file) {
                      if (element) InstallFont(context, element, *file);
                    });
  EndEntriesAhead(context);
}
