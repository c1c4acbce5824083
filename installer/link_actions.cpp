#include "installer/link_actions.h"

#include "installer/action_elements.h"
#include "installer/files_ahead.h"
#include "installer/folder_records.h"
#include "installer/install_report.h"
#include "installer/path_variables.h"
#include "system/last_error.h"

namespace {

// The attribute after expansion, as a path (asPath) or as a text whose "/" stay as written
// (ExpandText). A missing attribute stays null, so that the shortcut leaves that field unset; a
// value that does not expand becomes empty.
WideString Expanded(IXmlElement* element, const NarrowChar* attribute, bool asPath) {
  const WideString text = ActionText(element, attribute);
  if (text.IsNull()) return text;
  WideString expanded;
  const bool ok = asPath ? ExpandPath(&expanded, text.Data()) : ExpandText(&expanded, text.Data());
  if (!ok) expanded.Assign(u"");
  return expanded;
}

WideString LinkPath(IXmlElement* element) {
  const WideString path = Expanded(element, "path", true);
  return path.Length() ? path : WideString();
}

// The shortcut's "file" record is in the log already, saved with those of the links around it.
void MakeLink(const ExecutionContext& context, IXmlElement* element, const FileAhead& file) {
  const WideString& path = file.path;
  if (path.Length() == 0) {
    ReportActionFailed("link", ActionText(element, "path"),
                       WideString(u"it names no shortcut path, or the path does not expand"));
    return;
  }
  const WideString target = Expanded(element, "target", true);
  // A description is text: "AC/DC" stays as written.
  const WideString description = Expanded(element, "description", false);
  const WideString workingDirectory = Expanded(element, "workingdir", true);

  // Shortcuts belong to the package alone; they are never shared. Their new folders are
  // recorded and saved before they exist, as for files; several links into one new folder
  // record it once.
  const InstallEffects& effects = *context.effects;
  const LogSaveCall save = LogSaveCallFor(context);
  const int made = MakeFolderFor(effects, path, context.packageRecord, true, save);
  if (file.recordsUnsaved && made != 1 && save.save) save.save(save.context);
  ClearLastSystemError();
  if (effects.createShortcut(effects.context, target, path, description, workingDirectory))
    ReportActionDone("link", path);
  else
    ReportActionFailed("link", path, WideString(u"the shortcut could not be saved"),
                       LastSystemError());
}

}  // namespace

void RunLinkActions(const ExecutionContext& context) {
  FilesAhead ahead("link", LinkPath);
  ForEachFileAction(context, &ahead,
                    [&context](IXmlElement* element, int32_t, int32_t, const FileAhead* file) {
                      if (element) MakeLink(context, element, *file);
                    });
}
