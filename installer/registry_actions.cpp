#include "installer/registry_actions.h"

#include "installer/action_elements.h"
#include "installer/action_failure_box.h"
#include "installer/install_report.h"
#include "installer/path_variables.h"
#include "installer/registry_number.h"
#include "log/file_types.h"
#include "log/registry_request.h"
#include "runtime/held.h"

namespace {

// Texts that are not paths keep their "/" (URLs, switches); paths turn every one into "\".
enum class Expansion { kText, kPath };

// The attribute after expansion: null when missing, empty when it does not expand.
WideString Expanded(IXmlElement* element, const NarrowChar* attribute, Expansion kind) {
  const WideString text = ActionText(element, attribute);
  if (text.IsNull()) return text;
  WideString expanded;
  const bool ok = kind == Expansion::kPath ? ExpandPath(&expanded, text.Data())
                                           : ExpandText(&expanded, text.Data());
  if (!ok) expanded.Assign(u"");
  return expanded;
}

// "ROOT\key path", and ", value NAME" unless it is the key's default value.
WideString RegistryTarget(const RegistryRequest& request) {
  WideString target = WideString::Formatted(
      u"%s\\%s", request.rootName.IsNull() ? u"" : request.rootName.Data(),
      request.keyPath.IsNull() ? u"" : request.keyPath.Data());
  if (request.valueName.Length() != 0) target.AppendFormat(u", value %s", request.valueName.Data());
  return target;
}

// A registry change the log does not hold would be left behind for good by a process ended
// later in the package (the next install would take the value for an original and back it up),
// so the registry service has the log saved with a first write's records before it changes
// anything.
void WriteEntry(const ExecutionContext& context, IXmlElement* element) {
  RegistryRequest request;
  request.rootName = ActionText(element, "root");
  request.keyPath = ActionText(element, "dest");
  request.valueName = ActionText(element, "key");
  const WideString target = RegistryTarget(request);
  // A value that does not expand is not written at all: an empty text in its place would
  // replace whatever the key held.
  const WideString text = ActionText(element, "value");
  WideString value;
  const bool expanded = !text.IsNull() && ExpandText(&value, text.Data());
  if (expanded) request.data = value.Data();
  // "type" "dword" stores the value as a number (what Add/Remove Programs reads for sizes and
  // flags); any other type but text is refused before anything changes.
  const WideString type = ActionText(element, "type");
  uint32_t number = 0;
  if (!type.IsNull() && Compare(type.Data(), "string", false) != 0) {
    const bool dword = Compare(type.Data(), "dword", false) == 0;
    if (!dword || (expanded && !ParseRegistryNumber(value, &number))) {
      const NarrowString detail(dword ? "Error : the value is not a 32-bit number."
                                      : "Error : unknown value type (\"string\" or \"dword\").");
      ReportActionFailed("regentry", target, WideString(detail));
      ShowRegistryEntryFailure(detail, *context.effects);
      return;
    }
    if (expanded) {
      request.data = &number;
      request.valueType = kRegistryNumber;
      request.dataSize = sizeof number;
    }
  }
  request.packageRecord = context.packageRecord;
  request.createdKeys = context.sharedList;
  request.saveLog = LogSaveCallFor(context);
  if (element->GetBooleanAttribute("shared", false)) request.sharedList = context.sharedList;
  const InstallEffects& effects = *context.effects;
  if (effects.writeRegistryValue(effects.context, &request) != 0) {
    ReportActionFailed("regentry", target, WideString(request.message));
    ShowRegistryEntryFailure(request.message, effects);
    return;
  }
  if (!text.IsNull() && !expanded)
    ReportActionFailed("regentry", target, WideString(kReasonNotExpanded));
  else
    ReportActionDone("regentry", target);
}

void RegisterExtension(const ExecutionContext& context, IXmlElement* element) {
  FileTypeRequest request;
  request.extension = ActionText(element, "ext");
  request.typeName = ActionText(element, "type");
  request.command = Expanded(element, "command", Expansion::kText);
  request.description = ActionText(element, "description");
  // An icon location names a file (with its index after a comma).
  request.icon = Expanded(element, "icon", Expansion::kPath);
  // The menu text belongs to the named action; without one the service uses "Open" for both.
  request.action = ActionText(element, "action");
  if (!request.action.IsNull()) request.actionText = ActionText(element, "action_text");

  DdeExecData dde;
  if (const Held<IXmlElement> ddeElement{element->GetChild("ddeexec", 0)}) {
    dde.format = ActionText(ddeElement.get(), "format");
    dde.application = ActionText(ddeElement.get(), "application");
    request.dde = &dde;
  }
  request.packageRecord = context.packageRecord;
  request.createdKeys = context.sharedList;
  request.saveLog = LogSaveCallFor(context);
  const InstallEffects& effects = *context.effects;
  const WideString target = request.extension;
  if (!effects.registerFileType(effects.context, &request)) {
    ReportActionFailed("registerextension", target, WideString(request.errorMessage));
    ShowFileTypeFailure(request.errorMessage, effects);
    return;
  }
  ReportActionDone("registerextension", target);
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
