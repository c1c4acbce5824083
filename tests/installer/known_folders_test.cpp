// The folders a package's files have found or made are known for the rest of the package:
// a new folder is made once for all its files, and one that has gone since an earlier file made
// it is made again for the next file. Run through the system's table of effects with the folder
// and file writes noted (and, for one file, its folder taken away first).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "executor_test_support.h"
#include "installer/extract_entry.h"
#include "installer/install_config.h"
#include "installer/install_effects.h"
#include "installer/top_level_packages.h"
#include "support/text.h"
#include "support/whole_file.h"
#include "system/file_operations.h"

namespace {

std::vector<std::string> g_calls;
std::string g_root;             // the scratch directory, shown as "$" in the calls
std::wstring g_removeBefore;    // the file whose first write finds its folder tree gone
std::wstring g_removedTree;     // that tree

std::string Shown(const WideString& path) {
  std::string text = Text(path);
  if (text.compare(0, g_root.size(), g_root) == 0) text = "$" + text.substr(g_root.size());
  return text;
}

InstallEffects NotingEffects() {
  InstallEffects effects = SystemInstallEffects();
  effects.makeDirectoryPath = [](void*, const WideString& path,
                                 const BeforeCreatingLevels& before) {
    const int made = CreateDirectoryPath(path, nullptr, before);
    g_calls.push_back("folder " + Shown(path) + " " + std::to_string(made));
    return made;
  };
  effects.writeFile = [](void*, const WideString& path, const uint8_t* bytes, uint32_t size) {
    if (!g_removeBefore.empty() && Std(path) == g_removeBefore) {
      RemoveTree(g_removedTree);
      g_removeBefore.clear();
    }
    const bool written = WriteEntryFile(path, bytes, size);
    g_calls.push_back("write " + Shown(path) + (written ? "" : " failed"));
    return written;
  };
  return effects;
}

class KnownFoldersTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    g_calls.clear();
    g_root = Scratch("@S@");
    g_removeBefore.clear();
  }

  // Packs one package "P" of three files into new\deep (spelt in two ways) and the elements
  // of more, and installs it; the second and third file must be written.
  void InstallThreeFiles(const std::string& more = std::string()) {
    const std::string index = R"(<InstallerConfig><package ID="P" name="p">
        <file dest="$(s)\new\deep\a.txt" source="a"/>
        <file dest="$(s)\NEW\Deep\b.txt" source="b"/>
        <file dest="$(s)\new\deep\c.txt" source="c"/>)" + more +
                              "</package></InstallerConfig>";
    Pack(index.c_str(), {{"a", "bytes of a"}, {"b", "bytes of b"}, {"c", "bytes of c"}});
    InstallConfig config;
    ASSERT_TRUE(LoadInstallConfig(&config));
    InstallAllPackages(config.root, nullptr, NotingEffects());
    ReleaseInstallConfig(&config);
    EXPECT_EQ(ReadWholeFile(At(L"new\\deep\\b.txt")), "bytes of b");
    EXPECT_EQ(ReadWholeFile(At(L"new\\deep\\c.txt")), "bytes of c");
    EXPECT_TRUE(gMessages.empty());
  }
};

}  // namespace

// A fourth element names a.txt again with a trailing dot, which the system drops: the file is
// there when its record is made, but the package wrote it, in a folder the package made.
TEST_F(KnownFoldersTest, ANewFolderIsMadeAndRecordedOnceForAllItsFiles) {
  InstallThreeFiles(R"(<file dest="$(s)\new\deep\a.txt." source="c"/>)");
  EXPECT_EQ(ReadWholeFile(At(L"new\\deep\\a.txt")), "bytes of c");
  EXPECT_EQ(g_calls, (std::vector<std::string>{
                         "folder $\\new\\deep 1", "write $\\new\\deep\\a.txt",
                         "write $\\NEW\\Deep\\b.txt", "write $\\new\\deep\\c.txt",
                         "write $\\new\\deep\\a.txt."}));
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"file $\\new\\deep\\a.txt", "dir $\\new\\deep",
                                                    "dir $\\new", "file $\\NEW\\Deep\\b.txt",
                                                    "file $\\new\\deep\\c.txt",
                                                    "file $\\new\\deep\\a.txt."}))
      << "no file in a folder the package made was there before it";
}

TEST_F(KnownFoldersTest, AFolderGoneSinceAnEarlierFileMadeItIsMadeAgain) {
  g_removeBefore = At(L"NEW\\Deep\\b.txt");
  g_removedTree = At(L"new");
  InstallThreeFiles();
  EXPECT_FALSE(Exists(At(L"new\\deep\\a.txt"))) << "taken away with its folder";
  EXPECT_EQ(g_calls, (std::vector<std::string>{
                         "folder $\\new\\deep 1", "write $\\new\\deep\\a.txt",
                         "write $\\NEW\\Deep\\b.txt failed", "folder $\\NEW\\Deep 1",
                         "write $\\NEW\\Deep\\b.txt", "write $\\new\\deep\\c.txt"}));
  // Made again, its levels are recorded again before they are made.
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"file $\\new\\deep\\a.txt", "dir $\\new\\deep",
                                                    "dir $\\new", "file $\\NEW\\Deep\\b.txt",
                                                    "file $\\new\\deep\\c.txt",
                                                    "dir $\\NEW\\Deep", "dir $\\NEW"}));
}
