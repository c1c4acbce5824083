#include "installer/top_level_packages.h"

#include "installer/component_directory.h"
#include "installer/install_report.h"
#include "installer/package_executor.h"
#include "runtime/held.h"

void InstallTopLevelPackage(IXmlElement* root, IXmlElement* package, int32_t index,
                            const NarrowStringList& subPackages, ProgressCallback progress,
                            const InstallEffects& effects, ConfigPackageIndex* configPackages,
                            UninstallLog* runLog) {
  WideString id;
  package->GetAttribute("ID", &id);
  ReportStep(WideString::Formatted(u"package \"%s\": installing", id.IsNull() ? u"" : id.Data()));
  SetComponentDirectory(package);
  ExecutionContext context;
  context.package = package;
  context.configurationRoot = root;
  context.subPackages = &subPackages;
  context.progress = progress;
  context.packageIndex = index;
  context.effects = &effects;
  context.configPackages = configPackages;
  context.runLog = runLog;
  ExecutePackage(context);
}

void InstallAllPackages(IXmlElement* root, ProgressCallback progress,
                        const InstallEffects& effects) {
  NarrowStringList all;
  all.Add(NarrowString("All"));
  ConfigPackageIndex configPackages;
  UninstallLog log;
  const int32_t count = root->CountChildren("package");
  for (int32_t i = 0; i < count; ++i) {
    const Held<IXmlElement> package(root->GetChild("package", i));
    if (package && package->GetBooleanAttribute("include_in_all", true))
      InstallTopLevelPackage(root, package.get(), i, all, progress, effects, &configPackages,
                             &log);
  }
  EndRunLog(&log);
}
