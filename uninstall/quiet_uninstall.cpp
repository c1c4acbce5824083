#include "uninstall/quiet_uninstall.h"

#include "foundation/exit_codes.h"
#include "system/message_box.h"
#include "uninstall/package_list.h"
#include "uninstall/plan_writer.h"
#include "uninstall/relaunch.h"
#include "uninstall/uninstall_report.h"
#include "uninstall/uninstaller_payload.h"

int RunQuietUninstall(UninstallerScriptObject* object, const WideString& programPath) {
  // No script runs without the window: the object is not published, so the script host is
  // never made; the payload is checked all the same.
  if (!OpenUninstallerPayload(object, programPath)) {
    ShowMessageBox(NarrowString("Fatal Error..."),
                   NarrowString("This file has been damaged and will not work!"), kBoxOk);
    object->ReleaseRunObjects();
    return kExitPayloadRefused;
  }
  StringList ids;
  ReadPackageIds(&ids, object->logPath);
  for (const WideString& id : ids) object->selectedIds.Add(id);
  NoteUninstallStep(WideString::Formatted(u"quiet run: removing all %d packages of the log",
                                          ids.Count()));
  const int planned = GeneratePlan(object->selectedIds, nullptr, &RelaunchCommandLine(),
                                   object->logPath, object->workingCopyPath, object->planPath);
  object->ReleaseRunObjects();
  if (planned != 0) {
    NoteUninstallFailure(WideString(u"the removal plan could not be written (the uninstall log is "
                                    u"missing, locked or damaged, or the system directory is not "
                                    u"writable)"));
    return kExitFatal;
  }
  NoteUninstallStep(WideString(u"removal plan written"));
  return kExitSuccess;
}
