// What an install configuration may hold, as data: every element the installer reads, the
// attributes it reads on each and how it reads their values, the order in which a package's
// action kinds run, the variables a path may refer to, and the payload entries every installer
// carries. The packer's check reads this table; a test runs the package executor over every
// kind and holds it to the attributes the executor really reads. Plain C++17.
#pragma once

#include <cstdint>

// How an attribute's value is taken.
enum class ConfigValue : uint8_t {
  kAsWritten,  // taken as it stands: no variables are expanded
  kPath,       // a path: "$(name)" expanded and every "/" turned into "\"
  kText,       // a text: "$(name)" expanded, "/" turned only inside the path a reference begins
  kBoolean,    // "true", "yes", "1" or "false", "no", "0" (any case); anything else is the default
};

// What an attribute's value names besides itself.
enum class ConfigTarget : uint8_t {
  kNothing,
  kPayloadEntry,  // a payload entry, after the attribute's expansion; compared case-sensitively
  kPackage,       // a package's "ID", else its "name"
  kRegistryRoot,  // one of the names of foundation/registry_roots.h, exactly
};

struct ConfigAttributeRule {
  const char* name;  // compared case-sensitively, as the document service does
  ConfigValue value;
  ConfigTarget target;
};

// An element, matched by name without regard to case, with the attributes read on it and the
// kinds of elements read inside it.
struct ConfigElementRule {
  const char* name;
  const ConfigAttributeRule* attributes;
  uint32_t attributeCount;
  const char* const* children;  // element names read inside; the action kinds for packages
  uint32_t childCount;
};

// The root element, "InstallerConfig", and the one child it reads, "package".
const ConfigElementRule& ConfigRootRule();
const ConfigElementRule& ConfigPackageRule();
const ConfigElementRule& ConfigSubPackageRule();

// The action kinds in the fixed order a package runs them ("include" first, "registerextension"
// last; sub-packages come after all of them). Returns the count; *rules the first.
uint32_t ConfigActionRules(const ConfigElementRule** rules);

// The rule of the action kind or the child called name (A-Z folded) read inside parent; null
// when parent reads no such element.
const ConfigElementRule* FindConfigChildRule(const ConfigElementRule& parent, const char* name);

// The attribute rule called name (exactly) of element; null when no action reads it.
const ConfigAttributeRule* FindConfigAttributeRule(const ConfigElementRule& element,
                                                   const char* name);

// The variables a path may name and who defines them.
struct ConfigVariable {
  const char* name;
  const char* definedBy;  // a few words for the guide and the check's messages
};
uint32_t ConfigVariables(const ConfigVariable** variables);

// The payload entries the installer itself reads: the configuration, the install markup and the
// engine's six libraries; and the uninstaller's one, its markup.
extern const char kConfigEntryName[];       // "index"
extern const char kInstallMarkupEntryName[]; // "install_gui_oml"
extern const char kInstallWindowName[];      // "install"
extern const char kUninstallMarkupEntryName[]; // "uninstall.oml"
extern const char kUninstallWindowName[];      // "uninstall"
uint32_t EngineEntryNames(const char* const** names);
