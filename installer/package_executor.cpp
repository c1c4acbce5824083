#include "installer/package_executor.h"

#include "installer/action_elements.h"
#include "installer/config_packages.h"
#include "installer/file_actions.h"
#include "installer/font_actions.h"
#include "installer/install_report.h"
#include "installer/link_actions.h"
#include "installer/process_actions.h"
#include "installer/registry_actions.h"
#include "log/uninstall_log.h"
#include "runtime/held.h"

namespace {

bool OnChain(const ExecutionChain* chain, int32_t packageIndex) {
  for (; chain; chain = chain->outer)
    if (chain->packageIndex == packageIndex) return true;
  return false;
}

// The context of a nested call for element: the same log records, root, callback and effects,
// no sub-package list.
ExecutionContext NestedContext(const ExecutionContext& outer, IXmlElement* element,
                               int32_t packageIndex, const ExecutionChain* chain) {
  ExecutionContext nested;
  nested.package = element;
  nested.nested = true;
  nested.packageRecord = outer.packageRecord;
  nested.sharedList = outer.sharedList;
  nested.configurationRoot = outer.configurationRoot;
  nested.progress = outer.progress;
  nested.packageIndex = packageIndex;
  nested.chain = chain;
  nested.log = outer.log;
  nested.effects = outer.effects;
  nested.folders = outer.folders;
  nested.configPackages = outer.configPackages;
  return nested;
}

int32_t FindIncluded(const ExecutionContext& context, IXmlElement* root,
                     const NarrowChar* attribute, const WideString& value,
                     Held<IXmlElement>* package) {
  if (context.configPackages)
    return context.configPackages->Find(root, attribute, value, package->Receive());
  return FindConfigPackage(root, attribute, value, package->Receive());
}

// An "include" names a package by "ID", or else by "name". A package that is already being
// executed further up is skipped: following it again would never end.
void RunIncludes(const ExecutionContext& context, const ExecutionChain* chain) {
  IXmlElement* root = context.configurationRoot;
  ForEachAction(context.package, "include",
                [&context, root, chain](IXmlElement* element, int32_t, int32_t) {
                  if (!element) return;
                  const WideString target = ActionText(element, "package");
                  Held<IXmlElement> package;
                  int32_t index = FindIncluded(context, root, "ID", target, &package);
                  if (index < 0) index = FindIncluded(context, root, "name", target, &package);
                  if (index < 0) {
                    ReportActionFailed("include", target,
                                       WideString(u"no package has that \"ID\" or \"name\""));
                    return;
                  }
                  if (!OnChain(chain, index))
                    ExecutePackage(NestedContext(context, package.get(), index, chain));
                });
}

void RunSubPackages(const ExecutionContext& context, const ExecutionChain* chain) {
  const NarrowStringList* list = context.subPackages;
  if (!list || list->Count() == 0) return;
  IXmlElement* package = context.package;
  if (Compare((*list)[0].Data(), "all", false) == 0) {
    // The count is read again for every index.
    for (int32_t i = 0; i < package->CountChildren("subpackage"); ++i) {
      const Held<IXmlElement> sub(package->GetChild("subpackage", i));
      if (sub) ExecutePackage(NestedContext(context, sub.get(), -1, chain));
    }
    return;
  }
  for (const NarrowString& id : *list) {
    const WideString wideId(id);
    const Held<IXmlElement> sub(package->FindChild(
        "subpackage", "ID", wideId.IsNull() ? u"" : wideId.Data(), kXmlMatchExact, 0));
    if (!sub) {
      ReportActionFailed("subpackage", wideId,
                         WideString(u"the window selected it, but the package has no sub-package "
                                    u"with that \"ID\""));
      continue;
    }
    ExecutePackage(NestedContext(context, sub.get(), -1, chain));
  }
}

// Changes the uninstall log does not hold cannot be uninstalled: a failed save fails the run.
void ReportLogSave(int result, const WideString& path) {
  if (result == kLogOk) return;
  ReportActionFailed("log", path,
                     WideString::Formatted(u"the uninstall log could not be saved (code %d)", result));
}

void RunActions(const ExecutionContext& context) {
  const ExecutionChain link = {context.packageIndex, context.chain};
  // A sub-package is no include target, so it needs no place on the chain.
  const ExecutionChain* chain = context.packageIndex >= 0 ? &link : context.chain;
  RunIncludes(context, chain);
  RunDeleteActions(context);
  RunMkdirActions(context);
  RunProcessActions(context);
  // Each kind saves its records before it changes the machine (the kinds that place files in
  // runs, the registry per write), so no save between the kinds is needed: what a kind takes
  // back after a failure (a component mark) only makes the log ahead of the machine until the
  // next save.
  RunFileActions(context);
  RunFontActions(context);
  RunLinkActions(context);
  RunRegistryEntryActions(context);
  RunRegisterExtensionActions(context);
  RunSubPackages(context, chain);
}

}  // namespace

void ExecutePackage(const ExecutionContext& context) {
  if (!context.package || !context.effects) return;
  if (context.nested) {
    RunActions(context);
    return;
  }
  const InstallEffects& effects = *context.effects;
  // A run's log stays open from package to package (see ExecutionContext::runLog); without one
  // the package opens, saves and releases its own.
  UninstallLog own;
  UninstallLog& log = context.runLog ? *context.runLog : own;
  int opened;
  if (log.document) {
    opened = SwitchUninstallLogPackage(&log, context.package);
  } else {
    const WideString logPath = effects.logPath(effects.context);
    opened = OpenUninstallLogAt(logPath, context.package, &log, effects.log);
    if (opened != kLogOk) log.path = logPath;
  }
  if (opened != kLogOk)
    ReportActionFailed("log", log.path,
                       WideString::Formatted(u"the uninstall log could not be opened (code %d); "
                                             u"the package installs without a record",
                                             opened));
  KnownFolders folders;
  ConfigPackageIndex configPackages;
  ExecutionContext top = context;
  top.packageRecord = log.packageRecord;
  top.sharedList = log.packageRecord ? log.sharedList : nullptr;
  top.log = &log;
  top.folders = &folders;
  if (!top.configPackages) top.configPackages = &configPackages;
  RunActions(top);
  if (!log.packageRecord) {
    if (!context.runLog) ReleaseUninstallLog(&log);
  } else if (context.runLog) {
    // The next package goes on in the same log; what this one recorded is made durable now.
    const int saved = CheckpointUninstallLog(&log);
    if (saved != kLogOk) ReportLogSave(saved, log.path);
  } else {
    ReportLogSave(SaveUninstallLog(&log), log.path);
    ReleaseUninstallLog(&log);
  }
}

void EndRunLog(UninstallLog* log) {
  if (log->document && (log->packageRecord || log->sharedList))
    ReportLogSave(SaveUninstallLog(log), log->path);
  ReleaseUninstallLog(log);
}
