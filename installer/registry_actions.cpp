#include "installer/registry_actions.h"

#include "installer/action_elements.h"
#include "installer/log_save.h"
#include "installer/path_variables.h"
#include "system/action_failure_box.h"
#include "system/file_types.h"
#include "system/registry_service.h"

namespace {

NarrowString AsWritten(IXmlElement* element, const NarrowChar* attribute) {
  return NarrowString(ActionText(element, attribute));
}

// The attribute after narrow expansion: null when missing, empty when it does not expand.
NarrowString Expanded(IXmlElement* element, const NarrowChar* attribute) {
  const NarrowString text = AsWritten(element, attribute);
  if (text.IsNull()) return text;
  NarrowString expanded;
  if (!ExpandPath(&expanded, text.Data())) expanded.Assign("");
  return expanded;
}

// A registry change the log does not hold would be left behind for good by a process ended
// later in the package (the next install would take the value for an original and back it up),
// so the registry service has the log saved with a first write's records before it changes
// anything.
void WriteEntry(const ExecutionContext& context, IXmlElement* element) {
  RegistryRequest request;
  request.rootName = AsWritten(element, "root");
  request.keyPath = AsWritten(element, "dest");
  request.valueName = AsWritten(element, "key");
  // A value that does not expand is not written at all: an empty text in its place would
  // replace whatever the key held.
  const NarrowString text = AsWritten(element, "value");
  NarrowString value;
  if (!text.IsNull() && ExpandPath(&value, text.Data())) request.data = value.Data();
  request.packageRecord = context.packageRecord;
  request.saveLog = LogSaveCallFor(context);
  if (element->GetBooleanAttribute("shared", false)) request.sharedList = context.sharedList;
  if (WriteRegistryValue(&request) != 0) ShowRegistryEntryFailure(request.message);
}

void RegisterExtension(const ExecutionContext& context, IXmlElement* element) {
  FileTypeRequest request;
  request.extension = AsWritten(element, "ext");
  request.typeName = AsWritten(element, "type");
  request.command = Expanded(element, "command");
  request.description = AsWritten(element, "description");
  request.icon = Expanded(element, "icon");
  // The menu text belongs to the named action; without one the service uses "Open" for both.
  request.action = AsWritten(element, "action");
  if (!request.action.IsNull()) request.actionText = AsWritten(element, "action_text");

  DdeExecData dde;
  IXmlElement* ddeElement = element->GetChild("ddeexec", 0);
  if (ddeElement) {
    dde.format = AsWritten(ddeElement, "format");
    dde.application = AsWritten(ddeElement, "application");
    ddeElement->Release();
    request.dde = &dde;
  }
  request.packageRecord = context.packageRecord;
  request.saveLog = LogSaveCallFor(context);
  if (!RegisterFileType(&request)) ShowFileTypeFailure(request.errorMessage);
}

}  // namespace

void RunRegistryEntryActions(const ExecutionContext& context) {
  ForEachAction(context.package, "regentry", [&context](IXmlElement* element, int32_t, int32_t) {
    if (element) WriteEntry(context, element);
  });
}

void RunRegisterExtensionActions(const ExecutionContext& context) {
  ForEachAction(context.package, "registerextension",
                [&context](IXmlElement* element, int32_t, int32_t) {
                  if (element) RegisterExtension(context, element);
                });
}
