#include <gtest/gtest.h>

#include "executor_test_support.h"
#include "installer/component_directory.h"
#include "installer/config_package_index.h"
#include "installer/config_packages.h"
#include "installer/install_config.h"
#include "installer/package_install.h"

namespace {

::testing::Environment* const gEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

class Config : public ExecutorTest {};

// Three packages; each makes a directory named after itself.
const char* const kThreePackages = R"(<InstallerConfig>
  <Package ID="{A}" name="a"><mkdir dest="$(s)\a"/></Package>
  <package ID="{B}" name="b" include_in_all="false"><mkdir dest="$(s)\b"/></package>
  <PACKAGE ID="{C}" name="c" include_in_all="true"><mkdir dest="$(s)\c"/></PACKAGE>
</InstallerConfig>)";

}  // namespace

TEST_F(Config, DocumentsThatInstallNothing) {
  struct Case {
    const char* what;
    const char* index;  // null: no "index" entry
  } cases[] = {
      {"no index entry", nullptr},
      {"empty index entry", ""},
      {"malformed document", R"(<InstallerConfig><package ID="{A}"><mkdir dest="$(s)\a"/>)"},
      {"other root element", R"(<Config><package ID="{A}"><mkdir dest="$(s)\a"/></package></Config>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pack(c.index, {{"other", "x"}});
    InstallConfig config;
    EXPECT_FALSE(LoadInstallConfig(&config));
    EXPECT_EQ(config.document, nullptr);
    EXPECT_EQ(config.root, nullptr);
    NarrowStringList none;
    InstallSelection(NarrowString("{A}"), none, RecordProgress);
    InstallAll(RecordProgress);
    EXPECT_FALSE(Exists(At(L"a")));
    EXPECT_EQ(LogBytes(), "<missing>") << "no package ran, so no log was opened";
  }
}

TEST_F(Config, SelectionFindsPackagesByIdInAnyElementCase) {
  Pack(kThreePackages);
  NarrowStringList none;
  InstallSelection(NarrowString("{C}"), none, nullptr);
  InstallSelection(NarrowString("{unknown}"), none, nullptr);
  InstallSelection(NarrowString("{b}"), none, nullptr);  // identifiers are compared exactly
  EXPECT_TRUE(Exists(At(L"c")));
  EXPECT_FALSE(Exists(At(L"a")));
  EXPECT_FALSE(Exists(At(L"b")));
  EXPECT_EQ(PackageCount(), 1);
  EXPECT_EQ(Records("{C}"), (std::vector<std::string>{"mkdir $\\c confirm="}));
}

TEST_F(Config, InstallAllFollowsIncludeInAll) {
  Pack(kThreePackages);
  InstallAll(nullptr);
  EXPECT_TRUE(Exists(At(L"a"))) << "a package without include_in_all is installed";
  EXPECT_FALSE(Exists(At(L"b")));
  EXPECT_TRUE(Exists(At(L"c")));
  EXPECT_EQ(PackageCount(), 2);
}

TEST_F(Config, SelectingAPackageTwiceInstallsItTwiceUnderOneRecord) {
  Pack(kThreePackages);
  NarrowStringList none;
  InstallSelection(NarrowString("{A}"), none, nullptr);
  InstallSelection(NarrowString("{A}"), none, nullptr);
  EXPECT_EQ(PackageCount(), 1);
  EXPECT_EQ(Records("{A}"), (std::vector<std::string>{"mkdir $\\a confirm=", "mkdir $\\a confirm="}));
}

TEST_F(Config, ComponentDirectoryOfAPackage) {
  Pack(R"(<InstallerConfig>
    <package ID="1" ixa_model="private" ixa_dir="$(s)\comp"/>
    <package ID="2" ixa_model="PRIVATE" ixa_dir="$(s)/comp/sub"/>
    <package ID="3" ixa_model="private" ixa_dir="$(undefined)\comp"/>
    <package ID="4" ixa_model="private" ixa_dir="$(s"/>
    <package ID="5" ixa_model="private"/>
    <package ID="6" ixa_model="shared" ixa_dir="$(s)\comp"/>
    <package ID="7" ixa_dir="$(s)\comp"/>
  </InstallerConfig>)");
  InstallConfig config;
  ASSERT_TRUE(LoadInstallConfig(&config));
  const std::wstring install = At(L"instdir");
  struct Case {
    const char16_t* id;
    std::wstring expected;
  } cases[] = {{u"1", At(L"comp")}, {u"2", At(L"comp\\sub")}, {u"3", install}, {u"4", install},
               {u"5", install},     {u"6", L""},               {u"7", L""}};
  for (const Case& c : cases) {
    IXmlElement* package = nullptr;
    ASSERT_GE(FindConfigPackage(config.root, "ID", WideString(c.id), &package), 0);
    SetComponentDirectory(package);
    package->Release();
    EXPECT_EQ(Std(ComponentDirectory()), c.expected) << "package " << NarrowString(WideString(c.id)).Data();
  }
  ReleaseInstallConfig(&config);
}

// The includes find their package through the index: it must answer exactly as the walk over
// the packages does, also where IDs and names differ only in case or are repeated or missing.
TEST_F(Config, PackageIndexAnswersAsTheWalkDoes) {
  Pack(R"(<InstallerConfig>
  <package ID="{x}" name="Base"/>
  <package ID="{X}" name="base"/>
  <package name="no id"/>
  <package ID="{X}" name="again"/>
  <package ID="" name=""/>
  <package ID="{y}"/>
</InstallerConfig>)");
  InstallConfig config;
  ASSERT_TRUE(LoadInstallConfig(&config));
  ConfigPackageIndex index;
  const struct {
    const char* attribute;
    const char16_t* value;
  } cases[] = {{"ID", u"{x}"},  {"ID", u"{X}"},     {"ID", u"{Y}"},   {"ID", u"{y}"},
               {"ID", u""},     {"name", u"Base"},  {"name", u"base"}, {"name", u"BASE"},
               {"name", u""},   {"name", u"again"}, {"ID", u"{z}"},   {"other", u"x"}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      IXmlElement* walked = nullptr;
      IXmlElement* indexed = nullptr;
      const int32_t expected =
          FindConfigPackage(config.root, c.attribute, WideString(c.value), &walked);
      EXPECT_EQ(index.Find(config.root, c.attribute, WideString(c.value), &indexed), expected)
          << c.attribute << "=" << NarrowString(WideString(c.value)).Data();
      EXPECT_EQ(indexed != nullptr, walked != nullptr);
      if (walked) walked->Release();
      if (indexed) indexed->Release();
    }
  }
  ReleaseInstallConfig(&config);
}
