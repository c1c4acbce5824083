#include "installer/process_actions.h"

#include "foundation/path_forms.h"
#include "installer/action_elements.h"
#include "installer/install_report.h"
#include "installer/path_variables.h"
#include "system/last_error.h"
#include "system/message_box.h"

namespace {

void RunOne(const InstallEffects& effects, IXmlElement* element) {
  const WideString written = ActionText(element, "application");
  WideString application;
  if (!ExpandPath(&application, written.Data())) {
    ReportActionFailed("runprocess", written, WideString(kReasonNotExpanded));
    return;
  }
  // The program is written to the extraction folder under this name: a name that climbs out of
  // it would place (and run) a file anywhere the installer may write.
  if (!StaysInsideFolder(application.Data())) {
    ReportActionFailed("runprocess", application,
                       WideString(u"the program's name leaves the extraction folder"));
    effects.showMessage(effects.context, WideString(u"Error"), ActionText(element, "error"),
                        kBoxOk);
    return;
  }
  const WideString options = ActionText(element, "options");
  const bool wait = element->GetBooleanAttribute("wait", false);
  ClearLastSystemError();
  if (effects.runProgram(effects.context, application, options, wait)) {
    ReportActionDone("runprocess", application);
    return;
  }
  ReportActionFailed("runprocess", application,
                     WideString(wait ? u"the program could not be written out of the payload and "
                                       u"started, or it did not end within 30 minutes"
                                     : u"the program could not be written out of the payload and "
                                       u"started"),
                     LastSystemError());
  effects.showMessage(effects.context, WideString(u"Error"), ActionText(element, "error"), kBoxOk);
}

}  // namespace

void RunProcessActions(const ExecutionContext& context) {
  ForEachAction(context.package, "runprocess",
                [&context](IXmlElement* element, int32_t index, int32_t count) {
                  if (index == 0 && context.progress) context.progress(0.0);
                  if (element) RunOne(*context.effects, element);
                  if (context.progress) context.progress(ProgressShare(index, count));
                });
}
