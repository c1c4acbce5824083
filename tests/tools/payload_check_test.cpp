// mkinstaller's check of a payload folder: a good folder checks clean, and each broken folder
// gives exactly its problem, with the file and line the author has to look at.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "packer_test_support.h"
#include "tools/payload_check.h"

namespace {

// A complete small installer payload. Line numbers of the cases below refer to this text.
const char kIndex[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"                                      // 1
    "<InstallerConfig>\n"                                                               // 2
    "  <Package name=\"main\" ID=\"{A}\">\n"                                            // 3
    "    <include package=\"common\"/>\n"                                               // 4
    "    <mkdir dest=\"$(instdir)/data\"/>\n"                                           // 5
    "    <runprocess application=\"setup_helper.exe\" options=\" /q\" wait=\"true\"/>\n"  // 6
    "    <file source=\"readme.txt\" dest=\"$(instdir)/readme.txt\"/>\n"                // 7
    "    <font source=\"sample.ttf\" dest=\"$(fontsdir)/sample.ttf\" description=\"S\"/>\n"  // 8
    "    <link target=\"$(instdir)/readme.txt\" path=\"$(startmenudir)/Read me.lnk\"/>\n"  // 9
    "    <regentry root=\"HKCU\" dest=\"Software\\Example\" key=\"Dir\" value=\"$(instdir)\"/>\n"  // 10
    "    <registerextension ext=\".exm\" type=\"Example.File\" command=\"$(instdir)\\a.exe\">\n"  // 11
    "      <ddeexec format=\"[open]\" application=\"Example\"/>\n"                     // 12
    "    </registerextension>\n"                                                        // 13
    "    <subpackage ID=\"{S}\">\n"                                                      // 14
    "      <file source=\"extra.txt\" dest=\"$(instdir)/extra.txt\" shared=\"true\"/>\n"  // 15
    "    </subpackage>\n"                                                               // 16
    "  </Package>\n"                                                                    // 17
    "  <Package name=\"common\" ID=\"{B}\" include_in_all=\"false\">\n"                 // 18
    "    <file source=\"common.txt\" dest=\"$(programfilesdir)/Common Files/c.txt\"/>\n"  // 19
    "  </Package>\n"                                                                    // 20
    "</InstallerConfig>\n";                                                             // 21

const char kMarkup[] =
    "<markup>\n"
    "  <window name=\"install\" title=\"Setup\">\n"
    "    <image name=\"logo\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" source=\"logo.bmp\"/>\n"
    "  </window>\n"
    "</markup>\n";

typedef std::map<std::string, std::string> Files;  // entry name -> content; "" with kRemove

const char kRemove[] = "\x01remove";

Files GoodInstaller() {
  Files files = {{"index", kIndex},           {"install_gui_oml", kMarkup},
                 {"logo.bmp", "BM"},          {"setup_helper.exe", "MZ"},
                 {"readme.txt", "read me"},   {"sample.ttf", "font"},
                 {"extra.txt", "extra"},      {"common.txt", "common"}};
  for (const char* library : {"ixa", "conduit", "lattice", "lamina", "pictor", "oml"})
    files[std::string("orrery_") + library] = "MZ";
  return files;
}

// kIndex with the line-th line (1-based) replaced by text.
std::string IndexWithLine(int line, const std::string& text) {
  std::string index = kIndex;
  size_t start = 0;
  for (int i = 1; i < line; ++i) start = index.find('\n', start) + 1;
  const size_t end = index.find('\n', start);
  return index.substr(0, start) + text + index.substr(end);
}

// The report's lines with the folder's path left out of each file name.
std::vector<std::string> CheckLines(const fs::path& dir, PayloadFormat format) {
  CheckReport report;
  std::string error;
  EXPECT_TRUE(CheckPayloadFolder(dir, format, &report, &error)) << error;
  std::vector<std::string> lines;
  const std::string prefix = dir.u8string() + "\\";
  for (const CheckProblem& problem : report.problems) {
    std::string line = FormatCheckProblem(problem);
    if (line.compare(0, prefix.size(), prefix) == 0) line = line.substr(prefix.size());
    lines.push_back(line);
  }
  return lines;
}

void WriteFolder(const fs::path& dir, const Files& files) {
  for (const auto& file : files) {
    if (file.second == kRemove) continue;
    const fs::path path = dir / fs::u8path(file.first);
    fs::create_directories(path.parent_path());
    WriteText(path, file.second);
  }
}

struct BrokenCase {
  const char* name;
  Files changes;  // replaced, added, or removed (kRemove) entries
  std::vector<std::string> expected;
};

void RunCases(const char* scratchName, const Files& good, PayloadFormat format,
              const std::vector<BrokenCase>& cases) {
  for (const BrokenCase& c : cases) {
    ScratchDir scratch(std::string(scratchName) + "_" + std::to_string(&c - cases.data()));
    Files files = good;
    for (const auto& change : c.changes) files[change.first] = change.second;
    WriteFolder(scratch.path, files);
    EXPECT_EQ(CheckLines(scratch.path, format), c.expected) << c.name;
  }
}

TEST(PayloadCheck, GoodFoldersCheckClean) {
  ScratchDir installer("check_good");
  WriteFolder(installer.path, GoodInstaller());
  EXPECT_EQ(CheckLines(installer.path, PayloadFormat::kZip), std::vector<std::string>());

  ScratchDir uninstaller("check_good_engine");
  WriteFolder(uninstaller.path, {{"uninstall.oml",
                                  "<markup><window name=\"Uninstall\"><image source=\"u.psd\"/>"
                                  "</window></markup>"},
                                 {"u.psd", "BM"}});
  EXPECT_EQ(CheckLines(uninstaller.path, PayloadFormat::kEngine), std::vector<std::string>());
}

TEST(PayloadCheck, ErrorsNameTheFileAndLine) {
  const std::vector<BrokenCase> cases = {
      {"configuration does not parse",
       {{"index", IndexWithLine(7, "    <file source=\"readme.txt\" dest=\"x\">")}},
       {"index:17: error: the configuration does not parse: Start-end tags mismatch"}},
      {"no InstallerConfig", {{"index", "<Config/>\n"}},
       {"index:1: error: no <InstallerConfig> element: the installer installs nothing"}},
      {"configuration missing", {{"index", kRemove}},
       {"index:0: error: the payload has no \"index\" (the configuration)"}},
      {"markup missing", {{"install_gui_oml", kRemove}},
       {"install_gui_oml:0: error: the payload has no \"install_gui_oml\" (the install markup)"}},
      {"engine library missing", {{"orrery_lamina", kRemove}},
       {"orrery_lamina:0: error: the payload has no \"orrery_lamina\" (a library of the engine)"}},
      {"file source missing", {{"readme.txt", kRemove}},
       {"index:7: error: <file> source \"readme.txt\" is not in the payload"}},
      {"file source in another letter case",
       {{"index", IndexWithLine(7, "    <file source=\"ReadMe.txt\" dest=\"$(instdir)/r.txt\"/>")}},
       {"index:7: error: <file> source \"ReadMe.txt\" is not in the payload",
        "readme.txt:0: warning: nothing uses this payload file: it is packed for nothing"}},
      {"font source missing", {{"sample.ttf", kRemove}},
       {"index:8: error: <font> source \"sample.ttf\" is not in the payload"}},
      {"runprocess application missing", {{"setup_helper.exe", kRemove}},
       {"index:6: error: <runprocess> application \"setup_helper.exe\" is not in the payload"}},
      {"registry root in lower case",
       {{"index", IndexWithLine(10, "    <regentry root=\"hkcu\" dest=\"Software\\Example\"/>")}},
       {"index:10: error: registry root \"hkcu\" is not one of HKEY_CLASSES_ROOT, "
        "HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG, HKCR, HKCU, HKLM, "
        "HKU, HKCC (written exactly so)"}},
      {"include of a missing package",
       {{"index", IndexWithLine(4, "    <include package=\"comon\"/>")}},
       {"index:4: error: include of \"comon\": no package has that \"ID\" or \"name\""}},
      {"include cycle",
       {{"index", IndexWithLine(19, "    <include package=\"{A}\"/><file source=\"common.txt\" "
                                    "dest=\"$(instdir)/c.txt\"/>")}},
       {"index:19: error: include cycle \"main\" -> \"common\" -> \"main\": the installer skips "
        "the repeated package"}},
      {"markup does not parse", {{"install_gui_oml", "<markup>\n<window name=\"install\">\n</markup>\n"}},
       {"install_gui_oml:3: error: the markup does not parse: Start-end tags mismatch"}},
      {"markup without the install window",
       {{"install_gui_oml", "<markup>\n  <window name=\"setup\"><image source=\"logo.bmp\"/></window>\n</markup>\n"}},
       {"install_gui_oml:1: error: no <window name=\"install\">: the program has no window to open"}},
      {"markup image missing", {{"logo.bmp", kRemove}},
       {"install_gui_oml:3: error: image \"logo.bmp\" is not in the payload: the window does not "
        "load"}},
      {"file type without its type",
       {{"index", IndexWithLine(11, "    <registerextension ext=\".exm\" command=\"$(instdir)\\a.exe\">")}},
       {"index:11: error: <registerextension> has no \"type\": the file type is not registered"}},
      {"font without description",
       {{"index", IndexWithLine(8, "    <font source=\"sample.ttf\" dest=\"$(fontsdir)/sample.ttf\"/>")}},
       {"index:8: error: <font> has no \"description\": the font is not installed"}},
      {"duplicate package IDs",
       {{"index", IndexWithLine(18, "  <Package name=\"common\" ID=\"{A}\" include_in_all=\"false\">")}},
       {"index:18: error: duplicate package ID \"{A}\" (first on line 3): a selection by ID "
        "installs only the first"}},
  };
  RunCases("check_error", GoodInstaller(), PayloadFormat::kZip, cases);
}

TEST(PayloadCheck, WarningsNameTheFileAndLine) {
  const std::vector<BrokenCase> cases = {
      {"attribute no action reads",
       {{"index", IndexWithLine(7, "    <file source=\"readme.txt\" dets=\"$(instdir)/r.txt\"/>")}},
       {"index:7: warning: attribute \"dets\" of <file> is not read by the installer (names are "
        "case-sensitive)"}},
      {"element no action reads",
       {{"index", IndexWithLine(5, "    <makedir dest=\"$(instdir)/data\"/>")}},
       {"index:5: warning: element <makedir> inside <Package> is not read by the installer"}},
      {"undefined variable",
       {{"index", IndexWithLine(10, "    <regentry root=\"HKCU\" dest=\"Software\\Example\" "
                                    "key=\"Dir\" value=\"$(installdir)\"/>")}},
       {"index:10: warning: $(installdir) in \"value\" of <regentry> is neither a folder value "
        "nor a variable the configuration defines: the text does not expand at install time"}},
      {"confirm not written as the uninstaller reads it",
       {{"index", IndexWithLine(5, "    <mkdir dest=\"$(instdir)/data\" confirm=\"yes\" quiet_answer=\"sure\"/>")}},
       {"index:5: warning: \"confirm\" is \"yes\": only \"true\", written so, makes the "
        "uninstaller offer to delete the folder",
        "index:5: warning: \"quiet_answer\" is \"sure\": a quiet uninstall deletes the folder only "
        "for \"yes\""}},
      {"boolean that is none",
       {{"index", IndexWithLine(15, "      <file source=\"extra.txt\" dest=\"$(instdir)/extra.txt\" shared=\"ja\"/>")}},
       {"index:15: warning: \"ja\" in \"shared\" of <file> is not a boolean (true or false): the "
        "default applies"}},
      {"payload file nothing uses", {{"notes/old.txt", "old"}},
       {"notes\\old.txt:0: warning: nothing uses this payload file: it is packed for nothing"}},
      {"regentry value empty after expansion",
       {{"index", IndexWithLine(10, "    <regentry root=\"HKCU\" dest=\"Software\\Example\" "
                                    "key=\"Dir\" value=\"\"/>")}},
       {"index:10: warning: <regentry> value is empty after expansion: an empty text is written"}},
  };
  RunCases("check_warning", GoodInstaller(), PayloadFormat::kZip, cases);
}

TEST(PayloadCheck, UninstallerFolderNeedsItsMarkup) {
  const Files good = {{"uninstall.oml", "<markup><window name=\"uninstall\"/></markup>"}};
  const std::vector<BrokenCase> cases = {
      {"markup missing", {{"uninstall.oml", kRemove}, {"uninstall.psd", "BM"}},
       {"uninstall.oml:0: error: the payload has no \"uninstall.oml\" (the uninstall markup)"}},
      {"image missing",
       {{"uninstall.oml", "<markup>\n<window name=\"uninstall\"><image source=\"uninstall.psd\"/>"
                          "</window></markup>"}},
       {"uninstall.oml:2: error: image \"uninstall.psd\" is not in the payload: the window does "
        "not load"}},
  };
  RunCases("check_engine", good, PayloadFormat::kEngine, cases);
}

TEST(PayloadCheck, FolderThatCannotBeListedIsRefused) {
  ScratchDir scratch("check_empty");
  CheckReport report;
  std::string error;
  EXPECT_FALSE(CheckPayloadFolder(scratch.path, PayloadFormat::kZip, &report, &error));
  EXPECT_NE(error.find("holds no files"), std::string::npos) << error;
  EXPECT_FALSE(CheckPayloadFolder(scratch.path / "missing", PayloadFormat::kZip, &report, &error));
  EXPECT_NE(error.find("not found"), std::string::npos) << error;
  EXPECT_TRUE(report.problems.empty());
}

}  // namespace
