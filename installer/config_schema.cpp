#include "installer/config_schema.h"

#include "foundation/strings.h"

namespace {

constexpr ConfigValue kAsWritten = ConfigValue::kAsWritten;
constexpr ConfigValue kPath = ConfigValue::kPath;
constexpr ConfigValue kText = ConfigValue::kText;
constexpr ConfigValue kBoolean = ConfigValue::kBoolean;
constexpr ConfigTarget kNothing = ConfigTarget::kNothing;
constexpr ConfigTarget kEntry = ConfigTarget::kPayloadEntry;

template <typename T, uint32_t N>
constexpr uint32_t CountOf(const T (&)[N]) { return N; }

constexpr ConfigAttributeRule kPackageAttributes[] = {
    {"name", kAsWritten, kNothing},       {"friendly_name", kAsWritten, kNothing},
    {"ID", kAsWritten, kNothing},         {"include_in_all", kBoolean, kNothing},
    {"ixa_model", kAsWritten, kNothing},  {"ixa_dir", kPath, kNothing},
};
constexpr ConfigAttributeRule kSubPackageAttributes[] = {{"ID", kAsWritten, kNothing}};

constexpr ConfigAttributeRule kIncludeAttributes[] = {
    {"package", kAsWritten, ConfigTarget::kPackage}};
constexpr ConfigAttributeRule kDeleteAttributes[] = {{"dest", kPath, kNothing}};
constexpr ConfigAttributeRule kMkdirAttributes[] = {
    {"dest", kPath, kNothing}, {"confirm", kAsWritten, kNothing},
    {"quiet_answer", kAsWritten, kNothing}};
constexpr ConfigAttributeRule kRunProcessAttributes[] = {
    {"application", kPath, kEntry}, {"options", kAsWritten, kNothing},
    {"wait", kBoolean, kNothing},   {"error", kAsWritten, kNothing}};
constexpr ConfigAttributeRule kFileAttributes[] = {
    {"dest", kPath, kNothing}, {"source", kAsWritten, kEntry},
    {"shared", kBoolean, kNothing}, {"ixareg", kBoolean, kNothing}};
constexpr ConfigAttributeRule kFontAttributes[] = {
    {"dest", kPath, kNothing}, {"source", kPath, kEntry}, {"description", kAsWritten, kNothing}};
constexpr ConfigAttributeRule kLinkAttributes[] = {
    {"target", kPath, kNothing}, {"path", kPath, kNothing},
    {"description", kText, kNothing}, {"workingdir", kPath, kNothing}};
constexpr ConfigAttributeRule kRegEntryAttributes[] = {
    {"root", kAsWritten, ConfigTarget::kRegistryRoot}, {"dest", kAsWritten, kNothing},
    {"key", kAsWritten, kNothing},  {"value", kText, kNothing},
    {"type", kAsWritten, kNothing}, {"shared", kBoolean, kNothing}};
constexpr ConfigAttributeRule kRegisterExtensionAttributes[] = {
    {"ext", kAsWritten, kNothing},         {"type", kAsWritten, kNothing},
    {"command", kText, kNothing},          {"description", kAsWritten, kNothing},
    {"icon", kPath, kNothing},             {"action", kAsWritten, kNothing},
    {"action_text", kAsWritten, kNothing}};
constexpr ConfigAttributeRule kDdeExecAttributes[] = {
    {"format", kAsWritten, kNothing}, {"application", kAsWritten, kNothing}};

constexpr const char* kNoChildren[] = {nullptr};
constexpr const char* kRegisterExtensionChildren[] = {"ddeexec"};
constexpr const char* kRootChildren[] = {"package"};
// A package reads the action kinds and its sub-packages; a sub-package only the action kinds
// (a "subpackage" inside one is never installed).
constexpr const char* kPackageChildren[] = {"include", "delete",  "mkdir",    "runprocess",
                                            "file",    "font",    "link",     "regentry",
                                            "registerextension", "subpackage"};
constexpr uint32_t kActionKindCount = CountOf(kPackageChildren) - 1;

constexpr ConfigElementRule kDdeExecRule = {"ddeexec", kDdeExecAttributes,
                                            CountOf(kDdeExecAttributes), kNoChildren, 0};

// In the order of kPackageChildren: the order in which a package runs them.
constexpr ConfigElementRule kActionRules[] = {
    {"include", kIncludeAttributes, CountOf(kIncludeAttributes), kNoChildren, 0},
    {"delete", kDeleteAttributes, CountOf(kDeleteAttributes), kNoChildren, 0},
    {"mkdir", kMkdirAttributes, CountOf(kMkdirAttributes), kNoChildren, 0},
    {"runprocess", kRunProcessAttributes, CountOf(kRunProcessAttributes), kNoChildren, 0},
    {"file", kFileAttributes, CountOf(kFileAttributes), kNoChildren, 0},
    {"font", kFontAttributes, CountOf(kFontAttributes), kNoChildren, 0},
    {"link", kLinkAttributes, CountOf(kLinkAttributes), kNoChildren, 0},
    {"regentry", kRegEntryAttributes, CountOf(kRegEntryAttributes), kNoChildren, 0},
    {"registerextension", kRegisterExtensionAttributes, CountOf(kRegisterExtensionAttributes),
     kRegisterExtensionChildren, CountOf(kRegisterExtensionChildren)},
};
static_assert(CountOf(kActionRules) == kActionKindCount, "one rule per action kind");

constexpr ConfigElementRule kPackageRule = {"package", kPackageAttributes,
                                            CountOf(kPackageAttributes), kPackageChildren,
                                            CountOf(kPackageChildren)};
constexpr ConfigElementRule kSubPackageRule = {"subpackage", kSubPackageAttributes,
                                               CountOf(kSubPackageAttributes), kPackageChildren,
                                               kActionKindCount};
constexpr ConfigElementRule kRootRule = {"InstallerConfig", nullptr, 0, kRootChildren,
                                         CountOf(kRootChildren)};

constexpr ConfigVariable kVariables[] = {
    {"instdir", "the install directory (the window's SetInstallPath and /D= change it)"},
    {"programfilesdir", "the program files folder"},
    {"windowsdir", "the Windows directory"},
    {"fontsdir", "the fonts folder"},
    {"desktopdir", "the user's desktop"},
    {"startmenudir", "the Programs folder of the user's Start menu"},
    {"appdatadir", "the user's application data folder"},
    {"sharedir", "the folder the window's SetSharedPath names"},
    {"installdate", "the date of the installation, YYYYMMDD (a text, no folder)"},
};

constexpr const char* kEngineEntries[] = {"orrery_ixa",    "orrery_conduit", "orrery_lattice",
                                          "orrery_lamina", "orrery_pictor",  "orrery_oml"};

}  // namespace

const char kConfigEntryName[] = "index";
const char kInstallMarkupEntryName[] = "install_gui_oml";
const char kInstallWindowName[] = "install";
const char kUninstallMarkupEntryName[] = "uninstall.oml";
const char kUninstallWindowName[] = "uninstall";

const ConfigElementRule& ConfigRootRule() { return kRootRule; }
const ConfigElementRule& ConfigPackageRule() { return kPackageRule; }
const ConfigElementRule& ConfigSubPackageRule() { return kSubPackageRule; }

uint32_t ConfigActionRules(const ConfigElementRule** rules) {
  *rules = kActionRules;
  return kActionKindCount;
}

const ConfigElementRule* FindConfigChildRule(const ConfigElementRule& parent, const char* name) {
  for (uint32_t i = 0; i < parent.childCount; ++i) {
    if (Compare(parent.children[i], name, false) != 0) continue;
    if (&parent == &kRootRule) return &kPackageRule;
    if (Compare(name, "subpackage", false) == 0) return &kSubPackageRule;
    if (Compare(name, "ddeexec", false) == 0) return &kDdeExecRule;
    return &kActionRules[i];
  }
  return nullptr;
}

const ConfigAttributeRule* FindConfigAttributeRule(const ConfigElementRule& element,
                                                   const char* name) {
  for (uint32_t i = 0; i < element.attributeCount; ++i)
    if (Compare(element.attributes[i].name, name, true) == 0) return &element.attributes[i];
  return nullptr;
}

uint32_t ConfigVariables(const ConfigVariable** variables) {
  *variables = kVariables;
  return CountOf(kVariables);
}

uint32_t EngineEntryNames(const char* const** names) {
  *names = kEngineEntries;
  return CountOf(kEngineEntries);
}
