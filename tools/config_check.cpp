#include "tools/config_check.h"

#include <map>
#include <pugixml.hpp>

#include "engine/services/xml_text.h"
#include "foundation/registry_roots.h"
#include "foundation/utf8_text.h"
#include "installer/config_schema.h"
#include "installer/path_variables.h"
#include "installer/registry_number.h"

namespace {

// The configuration as the document service loads it.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

bool SameName(const char* a, const char* b) { return Compare(a, b, false) == 0; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

struct PackageInfo {
  pugi::xml_node node;
  std::string id;
  std::string name;
  std::vector<std::pair<pugi::xml_node, int>> includes;  // include element, target package
};

class ConfigChecker {
 public:
  ConfigChecker(PayloadFolder* folder, CheckReport* report)
      : folder_(folder), report_(report), file_(EntryFileName(*folder, kConfigEntryName)) {}

  bool Run();

 private:
  uint32_t Line(const pugi::xml_node& node) const { return LineOfOffset(text_, node.offset_debug()); }
  void Error(const pugi::xml_node& node, const std::string& text) {
    AddCheckError(report_, file_, Line(node), text);
  }
  void Warning(const pugi::xml_node& node, const std::string& text) {
    AddCheckWarning(report_, file_, Line(node), text);
  }

  void CheckPackage(size_t index);
  void CheckChildren(const pugi::xml_node& node, const ConfigElementRule& rule, size_t package);
  void CheckAttributes(const pugi::xml_node& node, const ConfigElementRule& rule, size_t package);
  void CheckValue(const pugi::xml_node& node, const ConfigElementRule& element,
                  const ConfigAttributeRule& rule, const pugi::xml_attribute& attribute,
                  size_t package);
  bool Expand(const pugi::xml_node& node, const ConfigElementRule& element, const char* attribute,
              ConfigValue kind, const std::string& text, std::string* expanded);
  void CheckRegistryEntry(const pugi::xml_node& node);
  void CheckKindRules(const pugi::xml_node& node, const ConfigElementRule& rule);
  void CheckIncludeCycles();
  void VisitIncludes(size_t package, std::vector<int>* state, std::vector<size_t>* path);
  int FindPackage(const std::string& target) const;

  PayloadFolder* folder_;
  CheckReport* report_;
  const std::string file_;
  std::vector<uint8_t> text_;
  std::vector<PackageInfo> packages_;
};

std::string Attribute(const pugi::xml_node& node, const char* name) {
  return node.attribute(name).value();
}

// Every flat "$(name)" in text whose name no variable has; a name built from other variables
// is judged by the expansion alone.
std::vector<std::string> UnknownNames(const std::string& text) {
  std::vector<std::string> unknown;
  for (size_t at = text.find("$("); at != std::string::npos; at = text.find("$(", at + 2)) {
    const size_t close = text.find(')', at + 2);
    if (close == std::string::npos) break;
    const std::string name = text.substr(at + 2, close - at - 2);
    if (name.find('$') != std::string::npos || name.find('(') != std::string::npos) continue;
    WideString expanded;
    const WideString reference = DecodeUtf8Dropping(("$(" + name + ")").c_str(),
                                                    static_cast<uint32_t>(name.size() + 3));
    if (!ExpandPath(&expanded, reference.Data())) unknown.push_back(name);
  }
  return unknown;
}

bool ConfigChecker::Expand(const pugi::xml_node& node, const ConfigElementRule& element,
                           const char* attribute, ConfigValue kind, const std::string& text,
                           std::string* expanded) {
  const WideString wide = DecodeUtf8Dropping(text.c_str(), static_cast<uint32_t>(text.size()));
  WideString result(u"");
  const bool ok = kind == ConfigValue::kPath ? ExpandPath(&result, wide.Data())
                                             : ExpandText(&result, wide.Data());
  if (ok) {
    const NarrowString narrow = EncodeUtf8(result);
    expanded->assign(narrow.IsNull() ? "" : narrow.Data());
    return true;
  }
  const std::string where = Quoted(attribute) + " of <" + element.name + ">";
  const std::vector<std::string> unknown = UnknownNames(text);
  if (unknown.empty()) {
    Warning(node, Quoted(text) + " in " + where + " does not expand (a \"$(\" without its \")\")");
    return false;
  }
  for (const std::string& name : unknown)
    Warning(node, "$(" + name + ") in " + where +
                      " is neither a folder value nor a variable the configuration defines: the "
                      "text does not expand at install time");
  return false;
}

void ConfigChecker::CheckValue(const pugi::xml_node& node, const ConfigElementRule& element,
                               const ConfigAttributeRule& rule,
                               const pugi::xml_attribute& attribute, size_t package) {
  const std::string text = attribute.value();
  std::string value = text;
  if (rule.value == ConfigValue::kPath || rule.value == ConfigValue::kText) {
    if (!Expand(node, element, rule.name, rule.value, text, &value)) return;
  }
  if (rule.value == ConfigValue::kBoolean) {
    bool parsed = false;
    if (!ParseBooleanText(text.c_str(), &parsed))
      Warning(node, Quoted(text) + " in " + Quoted(rule.name) + " of <" + element.name +
                        "> is not a boolean (true or false): the default applies");
  }
  if (rule.target == ConfigTarget::kPayloadEntry && !UseEntry(folder_, value))
    Error(node, "<" + std::string(element.name) + "> " + rule.name + " " + Quoted(value) +
                    " is not in the payload");
  if (rule.target == ConfigTarget::kPackage) {
    const int target = FindPackage(value);
    if (target < 0)
      Error(node, "include of " + Quoted(value) + ": no package has that \"ID\" or \"name\"");
    else
      packages_[package].includes.emplace_back(node, target);
  }
  if (rule.target == ConfigTarget::kRegistryRoot) {
    RegistryRoot root;
    if (!RegistryRootFromName(NarrowString(value.c_str()), &root))
      Error(node, "registry root " + Quoted(value) +
                      " is not one of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, "
                      "HKEY_USERS, HKEY_CURRENT_CONFIG, HKCR, HKCU, HKLM, HKU, HKCC (written "
                      "exactly so)");
  }
}

void ConfigChecker::CheckRegistryEntry(const pugi::xml_node& node) {
  if (!node.attribute("root"))
    Error(node, "<regentry> has no \"root\": nothing is written");
  const pugi::xml_attribute type = node.attribute("type");
  const bool dword = type && SameName(type.value(), "dword");
  if (type && !dword && !SameName(type.value(), "string"))
    Error(node, "<regentry> type " + Quoted(type.value()) +
                    " is neither \"string\" nor \"dword\": nothing is written");
  const pugi::xml_attribute value = node.attribute("value");
  if (!value) return;
  WideString wide;
  const WideString text = DecodeUtf8Dropping(value.value(),
                                             static_cast<uint32_t>(std::string(value.value()).size()));
  if (!ExpandText(&wide, text.Data())) return;  // reported as a reference already
  uint32_t number = 0;
  if (wide.Length() == 0)
    Warning(node, "<regentry> value is empty after expansion: an empty " +
                      std::string(dword ? "number is refused" : "text is written"));
  else if (dword && !ParseRegistryNumber(wide, &number))
    Error(node, "<regentry> value " + Quoted(value.value()) +
                    " is not a 32-bit number (decimal or 0x hexadecimal): nothing is written");
}

void ConfigChecker::CheckAttributes(const pugi::xml_node& node, const ConfigElementRule& rule,
                                    size_t package) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const ConfigAttributeRule* attribute = FindConfigAttributeRule(rule, a.name());
    if (!attribute) {
      Warning(node, "attribute " + Quoted(a.name()) + " of <" + rule.name +
                        "> is not read by the installer (names are case-sensitive)");
      continue;
    }
    CheckValue(node, rule, *attribute, a, package);
  }
  // Payload entries must be named even when the attribute is missing.
  for (uint32_t i = 0; i < rule.attributeCount; ++i) {
    const ConfigAttributeRule& attribute = rule.attributes[i];
    if (attribute.target == ConfigTarget::kPayloadEntry && !node.attribute(attribute.name))
      Error(node, "<" + std::string(rule.name) + "> has no " + Quoted(attribute.name) +
                      ": it names no payload entry");
  }
  CheckKindRules(node, rule);
}

// What a kind needs beyond its attributes' values, where the installer would otherwise do
// nothing without a word.
void ConfigChecker::CheckKindRules(const pugi::xml_node& node, const ConfigElementRule& rule) {
  if (SameName(rule.name, "regentry")) CheckRegistryEntry(node);
  if (SameName(rule.name, "registerextension")) {
    for (const char* required : {"ext", "type"})
      if (Attribute(node, required).empty())
        Error(node, std::string("<registerextension> has no \"") + required +
                        "\": the file type is not registered");
  }
  if (SameName(rule.name, "font") && Attribute(node, "description").empty())
    Error(node, "<font> has no \"description\": the font is not installed");
  if (SameName(rule.name, "mkdir")) {
    const pugi::xml_attribute confirm = node.attribute("confirm");
    if (confirm && std::string(confirm.value()) != "true" && std::string(confirm.value()) != "false")
      Warning(node, "\"confirm\" is " + Quoted(confirm.value()) +
                        ": only \"true\", written so, makes the uninstaller offer to delete the "
                        "folder");
    const pugi::xml_attribute answer = node.attribute("quiet_answer");
    if (answer && !SameName(answer.value(), "yes") && !SameName(answer.value(), "no"))
      Warning(node, "\"quiet_answer\" is " + Quoted(answer.value()) +
                        ": a quiet uninstall deletes the folder only for \"yes\"");
  }
}

void ConfigChecker::CheckChildren(const pugi::xml_node& node, const ConfigElementRule& rule,
                                  size_t package) {
  std::map<std::string, pugi::xml_node> subPackageIds;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const ConfigElementRule* childRule = FindConfigChildRule(rule, child.name());
    if (!childRule) {
      const bool nestedSub =
          &rule == &ConfigSubPackageRule() && SameName(child.name(), "subpackage");
      Warning(child, nestedSub ? std::string("a <subpackage> inside a <subpackage> is never installed")
                               : "element <" + std::string(child.name()) + "> inside <" +
                                     node.name() + "> is not read by the installer");
      continue;
    }
    CheckAttributes(child, *childRule, package);
    if (childRule == &ConfigSubPackageRule()) {
      const std::string id = Attribute(child, "ID");
      const auto first = subPackageIds.find(id);
      if (first != subPackageIds.end())
        Warning(child, "sub-package ID " + Quoted(id) + " is used already (line " +
                           std::to_string(Line(first->second)) +
                           "): a selection by ID installs only the first");
      else
        subPackageIds[id] = child;
    }
    CheckChildren(child, *childRule, package);
  }
}

int ConfigChecker::FindPackage(const std::string& target) const {
  for (size_t i = 0; i < packages_.size(); ++i)
    if (packages_[i].id == target) return static_cast<int>(i);
  for (size_t i = 0; i < packages_.size(); ++i)
    if (packages_[i].name == target) return static_cast<int>(i);
  return -1;
}

void ConfigChecker::CheckPackage(size_t index) {
  const pugi::xml_node node = packages_[index].node;
  CheckAttributes(node, ConfigPackageRule(), index);
  CheckChildren(node, ConfigPackageRule(), index);
}

// Depth-first walk of the includes; state: 0 unseen, 1 on the current path, 2 done. Reports
// every include that leads back to a package on the path.
void ConfigChecker::VisitIncludes(size_t package, std::vector<int>* state,
                                  std::vector<size_t>* path) {
  (*state)[package] = 1;
  path->push_back(package);
  for (const auto& include : packages_[package].includes) {
    const size_t target = static_cast<size_t>(include.second);
    if ((*state)[target] == 1) {
      std::string chain;
      bool on = false;
      for (size_t p : *path) {
        on = on || p == target;
        if (on) chain += Quoted(packages_[p].name.empty() ? packages_[p].id : packages_[p].name) + " -> ";
      }
      chain += Quoted(packages_[target].name.empty() ? packages_[target].id : packages_[target].name);
      Error(include.first, "include cycle " + chain + ": the installer skips the repeated package");
    } else if ((*state)[target] == 0) {
      VisitIncludes(target, state, path);
    }
  }
  path->pop_back();
  (*state)[package] = 2;
}

void ConfigChecker::CheckIncludeCycles() {
  std::vector<int> state(packages_.size(), 0);
  std::vector<size_t> path;
  for (size_t i = 0; i < packages_.size(); ++i)
    if (state[i] == 0) VisitIncludes(i, &state, &path);
}

// Defines every variable a configuration may name, with a stand-in value, for the expansion.
void DefineKnownVariables() {
  ClearPathVariables();
  const ConfigVariable* variables = nullptr;
  const uint32_t count = ConfigVariables(&variables);
  for (uint32_t i = 0; i < count; ++i) {
    const WideString value =
        WideString::Formatted(u"C:\\%S", variables[i].name);
    SetPathVariable(NarrowString(variables[i].name), value);
  }
}

bool ConfigChecker::Run() {
  if (!ReadEntry(*folder_, kConfigEntryName, &text_)) {
    AddCheckError(report_, file_, 0, "the configuration cannot be read");
    return false;
  }
  if (text_.empty()) {
    AddCheckError(report_, file_, 0, "the configuration is empty: the installer installs nothing");
    return false;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text_.data(), text_.size(), kParseOptions, pugi::encoding_auto);
  if (!parsed) {
    AddCheckError(report_, file_, LineOfOffset(text_, parsed.offset),
                  std::string("the configuration does not parse: ") + parsed.description());
    return false;
  }
  // The installer takes the first "InstallerConfig" child of the document.
  pugi::xml_node root;
  for (pugi::xml_node n = document.first_child(); n && !root; n = n.next_sibling())
    if (n.type() == pugi::node_element && SameName(n.name(), ConfigRootRule().name)) root = n;
  if (!root) {
    const pugi::xml_node first = document.document_element();
    AddCheckError(report_, file_, first ? Line(first) : 1,
                  "no <InstallerConfig> element: the installer installs nothing");
    return false;
  }
  DefineKnownVariables();
  for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
    Warning(root, "attribute " + Quoted(a.name()) + " of <InstallerConfig> is not read by the installer");
  std::map<std::string, size_t> ids;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (!FindConfigChildRule(ConfigRootRule(), child.name())) {
      Warning(child, "element <" + std::string(child.name()) +
                         "> inside <InstallerConfig> is not read by the installer");
      continue;
    }
    PackageInfo info;
    info.node = child;
    info.id = Attribute(child, "ID");
    info.name = Attribute(child, "name");
    const auto first = ids.find(info.id);
    if (info.id.empty()) {
      // Without an ID a package is reached through InstallAllPackages or an include only.
    } else if (first != ids.end())
      Error(child, "duplicate package ID " + Quoted(info.id) + " (first on line " +
                       std::to_string(Line(packages_[first->second].node)) +
                       "): a selection by ID installs only the first");
    else
      ids[info.id] = packages_.size();
    packages_.push_back(info);
  }
  for (size_t i = 0; i < packages_.size(); ++i) CheckPackage(i);
  CheckIncludeCycles();
  ClearPathVariables();
  return true;
}

}  // namespace

bool CheckConfigEntry(PayloadFolder* folder, CheckReport* report) {
  return ConfigChecker(folder, report).Run();
}
