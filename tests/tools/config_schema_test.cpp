// The table of what a configuration may hold (installer/config_schema.h), which the packer's
// check reads, held to the installer itself: the real package executor runs over a
// configuration that uses every kind, through elements that note every attribute and child it
// asks for, and what it asked for must be exactly what the table lists, in the table's order;
// and every variable the table names is one the installer defines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/xml_document.h"
#include "installer/config_schema.h"
#include "installer/folder_variables.h"
#include "installer/install_date.h"
#include "installer/install_effects.h"
#include "installer/path_variables.h"
#include "installer/top_level_packages.h"
#include "runtime/single_interface_object.h"
#include "support/scratch_directory.h"
#include "system/file_stream.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// What the executor asked of the configuration: (element, attribute) pairs, and per element
// kind the child kinds in the order first asked for.
struct Reads {
  std::set<std::pair<std::string, std::string>> attributes;
  std::vector<std::pair<std::string, std::string>> children;
  void Child(const std::string& parent, const char* name) {
    const std::pair<std::string, std::string> lookup(parent, Lower(name ? name : "*"));
    if (std::find(children.begin(), children.end(), lookup) == children.end())
      children.push_back(lookup);
  }
  std::vector<std::string> ChildrenOf(const std::string& parent) const {
    std::vector<std::string> kinds;
    for (const auto& lookup : children)
      if (lookup.first == parent) kinds.push_back(lookup.second);
    return kinds;
  }
};

// An element of the configuration that passes every call on and notes what was read.
class NotingElement final : public ReferenceCounted<IXmlElement> {
 public:
  static IXmlElement* Wrap(IXmlElement* real, Reads* reads) {
    if (!real) return nullptr;
    NotingElement* element = new NotingElement(real, reads);
    element->AddReference();
    return element;
  }
  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void*) override {
    return AnswerQuery(this, kXmlElementInterface, iid, out, addReference);
  }
  bool GetName(NarrowString* out) override { return real_->GetName(out); }
  int32_t CountChildren(const NarrowChar* name) override {
    reads_->Child(name_, name);
    return real_->CountChildren(name);
  }
  IXmlElement* GetChild(const NarrowChar* name, int32_t index) override {
    reads_->Child(name_, name);
    return Wrap(real_->GetChild(name, index), reads_);
  }
  int32_t CountChildrenWith(const NarrowChar* name, const NarrowChar* attribute,
                            const WideChar* value, int32_t mode) override {
    reads_->Child(name_, name);
    reads_->attributes.emplace(Lower(name ? name : "*"), attribute ? attribute : "");
    return real_->CountChildrenWith(name, attribute, value, mode);
  }
  IXmlElement* FindChild(const NarrowChar* name, const NarrowChar* attribute,
                         const WideChar* value, int32_t mode, int32_t index) override {
    reads_->Child(name_, name);
    reads_->attributes.emplace(Lower(name ? name : "*"), attribute ? attribute : "");
    return Wrap(real_->FindChild(name, attribute, value, mode, index), reads_);
  }
  IXmlElement* AppendChild(const NarrowChar* name) override {
    ADD_FAILURE() << "the executor changed the configuration: <" << name << "> added";
    return nullptr;
  }
  bool RemoveChild(IXmlElement*) override { return false; }
  bool GetAttribute(const NarrowChar* name, WideString* out) override {
    Note(name);
    return real_->GetAttribute(name, out);
  }
  uint32_t GetUnsignedAttribute(const NarrowChar* name, uint32_t fallback) override {
    Note(name);
    return real_->GetUnsignedAttribute(name, fallback);
  }
  bool GetBooleanAttribute(const NarrowChar* name, bool fallback) override {
    Note(name);
    return real_->GetBooleanAttribute(name, fallback);
  }
  bool SetAttribute(const NarrowChar* name, const WideChar*) override {
    ADD_FAILURE() << "the executor changed the configuration: \"" << name << "\" set on <"
                  << name_ << ">";
    return false;
  }
  bool HasAttribute(const NarrowChar* name) override {
    Note(name);
    return real_->HasAttribute(name);
  }
  bool RemoveAttribute(const NarrowChar*) override { return false; }

 private:
  NotingElement(IXmlElement* real, Reads* reads) : real_(real), reads_(reads) {
    NarrowString name;
    real_->GetName(&name);
    name_ = Lower(name.IsNull() ? "" : name.Data());
  }
  ~NotingElement() override { real_->Release(); }
  void Note(const NarrowChar* name) { reads_->attributes.emplace(name_, name ? name : ""); }

  IXmlElement* real_;
  Reads* reads_;
  std::string name_;
};

IXmlDocument* NewDocument(void*) {
  IXmlDocument* document = new XmlDocumentObject();
  document->AddReference();
  return document;
}

std::wstring g_logPath;

// Every act succeeds and changes nothing, except that programs fail (so that their "error"
// text is read) and there is no payload; the uninstall log is a file of the scratch folder.
InstallEffects QuietEffects() {
  InstallEffects effects = SystemInstallEffects();
  effects.logPath = [](void*) { return WideString(reinterpret_cast<const WideChar*>(g_logPath.c_str())); };
  effects.log.newDocument = NewDocument;
  effects.payload = [](void*) -> IArchive* { return nullptr; };
  effects.writeFile = [](void*, const WideString&, const uint8_t*, uint32_t) { return true; };
  effects.deleteFile = [](void*, const WideString&) { return true; };
  effects.makeDirectories = [](void*, const WideString&) { return true; };
  effects.makeDirectoryPath = [](void*, const WideString&, const BeforeCreatingLevels&) { return 2; };
  effects.writeRegistryValue = [](void*, RegistryRequest*) { return int32_t{0}; };
  effects.registerFileType = [](void*, FileTypeRequest*) { return true; };
  effects.createShortcut = [](void*, const WideString&, const WideString&, const WideString&,
                              const WideString&) { return true; };
  effects.addFont = [](void*, const WideString&) { return true; };
  effects.runProgram = [](void*, const WideString&, const WideString&, bool) { return false; };
  effects.registerComponent = [](void*, const WideString&, const WideChar*, int32_t) { return true; };
  effects.showMessage = [](void*, const WideString&, const WideString&, uint32_t) { return 1; };
  return effects;
}

// Every element kind with every attribute the table lists, so that no read depends on one
// that is missing.
const char kEveryKind[] = R"(<InstallerConfig>
  <Package name="main" friendly_name="Main" ID="{A}" include_in_all="true" ixa_model="private"
           ixa_dir="C:\x\engine">
    <subpackage ID="{S}"><file source="s" dest="C:\x\s.txt" shared="true" ixareg="false"/></subpackage>
    <registerextension ext=".x" type="X.File" command="C:\x\a.exe" description="X" icon="C:\x\a.exe,0"
                       action="open" action_text="Open">
      <ddeexec format="[open]" application="X"/>
    </registerextension>
    <regentry root="HKCU" dest="Software\X" key="K" value="V" type="string" shared="true"/>
    <link target="C:\x\a.exe" path="C:\x\a.lnk" description="A" workingdir="C:\x"/>
    <font source="f" dest="C:\x\f.ttf" description="F"/>
    <file source="a" dest="C:\x\a.exe" shared="true" ixareg="true"/>
    <runprocess application="p.exe" options=" /q" wait="true" error="could not run"/>
    <mkdir dest="C:\x\data" confirm="true" quiet_answer="yes"/>
    <delete dest="C:\x\old.txt"/>
    <include package="common"/>
  </Package>
  <Package name="common" ID="{B}" include_in_all="false"><delete dest="C:\x\c.txt"/></Package>
</InstallerConfig>)";

TEST(ConfigSchema, TheExecutorReadsWhatTheTableLists) {
  ScratchDirectory scratch(L"config_schema");
  g_logPath = scratch.At(L"log.xml");
  IXmlDocument* document = NewDocument(nullptr);
  std::string text = kEveryKind;
  {
    FileStream stream;
    ASSERT_TRUE(stream.OpenMemory(reinterpret_cast<uint8_t*>(&text[0]),
                                  static_cast<uint32_t>(text.size()), false, u"none", nullptr));
    ASSERT_EQ(document->Load(&stream), 0);
  }
  Reads reads;
  IXmlElement* top = document->GetRoot();
  IXmlElement* real = top->GetChild("InstallerConfig", 0);
  top->Release();
  ASSERT_NE(real, nullptr);
  IXmlElement* root = NotingElement::Wrap(real, &reads);

  const InstallEffects effects = QuietEffects();
  InstallAllPackages(root, nullptr, effects);
  // A selection by ID is what reads a sub-package's "ID".
  NarrowStringList selected;
  selected.Add(NarrowString("{S}"));
  IXmlElement* main = root->GetChild("package", 0);
  InstallTopLevelPackage(root, main, 0, selected, nullptr, effects);
  main->Release();
  root->Release();
  document->Release();

  std::set<std::pair<std::string, std::string>> listed;
  const ConfigElementRule* actions = nullptr;
  const uint32_t count = ConfigActionRules(&actions);
  std::vector<const ConfigElementRule*> rules = {&ConfigPackageRule(), &ConfigSubPackageRule()};
  for (uint32_t i = 0; i < count; ++i) rules.push_back(&actions[i]);
  rules.push_back(FindConfigChildRule(actions[count - 1], "ddeexec"));
  for (const ConfigElementRule* rule : rules) {
    ASSERT_NE(rule, nullptr);
    for (uint32_t i = 0; i < rule->attributeCount; ++i)
      listed.emplace(Lower(rule->name), rule->attributes[i].name);
  }
  std::string read;
  for (const auto& pair : reads.attributes) read += " " + pair.first + "." + pair.second;
  EXPECT_EQ(reads.attributes, listed) << "read:" << read;

  const auto childrenOf = [](const ConfigElementRule& rule, uint32_t count) {
    std::vector<std::string> kinds;
    for (uint32_t i = 0; i < count; ++i) kinds.push_back(Lower(rule.children[i]));
    return kinds;
  };
  EXPECT_EQ(reads.ChildrenOf("installerconfig"),
            childrenOf(ConfigRootRule(), ConfigRootRule().childCount));
  EXPECT_EQ(reads.ChildrenOf("package"),
            childrenOf(ConfigPackageRule(), ConfigPackageRule().childCount));
  EXPECT_EQ(reads.ChildrenOf("subpackage"),
            childrenOf(ConfigSubPackageRule(), ConfigSubPackageRule().childCount));
  EXPECT_EQ(reads.ChildrenOf("registerextension"), std::vector<std::string>{"ddeexec"});
  // The action kinds are the package's children without "subpackage", in the same order.
  ASSERT_EQ(count + 1, ConfigPackageRule().childCount);
  for (uint32_t i = 0; i < count; ++i)
    EXPECT_EQ(Lower(actions[i].name), Lower(ConfigPackageRule().children[i]));
}

TEST(ConfigSchema, EveryVariableTheTableNamesIsDefined) {
  ClearPathVariables();
  DiscoverFolders();
  DefineInstallDate();
  const ConfigVariable* variables = nullptr;
  const uint32_t count = ConfigVariables(&variables);
  for (uint32_t i = 0; i < count; ++i) {
    // "sharedir" is the window script's own: SetSharedPath defines it.
    if (std::string(variables[i].name) == "sharedir") continue;
    const std::string reference = std::string("$(") + variables[i].name + ")";
    NarrowString expanded;
    EXPECT_TRUE(ExpandPath(&expanded, reference.c_str())) << variables[i].name;
  }
  ClearPathVariables();
}

}  // namespace
