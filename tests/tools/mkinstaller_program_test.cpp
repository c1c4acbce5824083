// mkinstaller.exe itself: its exit codes, its verify listing and its one-line errors.
#include <gtest/gtest.h>

#include <sstream>

#include "packer_test_support.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(MkinstallerProgram, BuildsAndVerifies) {
  ScratchDir scratch("program_ok");
  WriteBytes(scratch.path / "stub.exe", SampleStub());
  fs::path out = scratch.path / "setup.exe";
  ProgramRun run;
  // The fixture is a folder of files to pack, not an installer's payload: no check.
  ASSERT_TRUE(RunMkinstaller({"build", "--no-check", "--stub", (scratch.path / "stub.exe").string(),
                              "--out", out.string(), PackerFixtureDir().string()},
                             scratch.path, &run));
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(fs::exists(out));

  ASSERT_TRUE(RunMkinstaller({"verify", out.string()}, scratch.path, &run));
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  std::vector<std::string> names = PackerFixtureNames();
  size_t payload = fs::file_size(out) - SampleStub().size() - 24;
  ASSERT_EQ(lines.size(), 3 + names.size()) << run.out;
  EXPECT_EQ(lines[0], "payload: " + std::to_string(payload) + " bytes at offset " +
                          std::to_string(SampleStub().size()));
  EXPECT_EQ(lines[1].rfind("checksum: 0x", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "entries: " + std::to_string(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    size_t size = fs::file_size(PackerFixtureDir() / fs::u8path(names[i]));
    std::string expected = std::to_string(size) + "  " + names[i];
    EXPECT_EQ(lines[3 + i].substr(lines[3 + i].find_first_not_of(' ')), expected);
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  unsigned long exitCode;
  const char* reason;  // part of the one line on stderr
};

TEST(MkinstallerProgram, FailuresExitNonZeroWithOneLine) {
  ScratchDir scratch("program_fail");
  fs::path stub = scratch.path / "stub.exe";
  WriteBytes(stub, SampleStub());
  fs::path out = scratch.path / "setup.exe";
  fs::path damaged = scratch.path / "damaged.exe";
  std::vector<uint8_t> bytes = SampleStub();
  bytes.push_back(0);
  WriteBytes(damaged, bytes);
  const std::string dir = PackerFixtureDir().string();

  const FailureCase cases[] = {
      {"no command", {}, 2, "no command"},
      {"unknown command", {"pack"}, 2, "unknown command"},
      {"build without stub", {"build", "--out", out.string(), dir}, 2, "--stub"},
      {"build without dir", {"build", "--stub", stub.string(), "--out", out.string()}, 2,
       "one directory"},
      {"option without value", {"build", "--stub"}, 2, "needs a value"},
      {"unknown format",
       {"build", "--format", "cab", "--stub", stub.string(), "--out", out.string(), dir}, 2,
       "unknown payload format"},
      {"stub missing",
       {"build", "--no-check", "--stub", (scratch.path / "nope.exe").string(), "--out",
        out.string(), dir},
       1, "not found"},
      {"dir missing",
       {"build", "--stub", stub.string(), "--out", out.string(), dir + "\\nothing"}, 1,
       "not found"},
      {"check without dir", {"check"}, 2, "one directory"},
      {"check with unknown option", {"check", "--stub", stub.string(), dir}, 2, "unknown option"},
      {"check of a missing dir", {"check", dir + "\\nothing"}, 1, "not found"},
      {"verify without file", {"verify"}, 2, "one file"},
      {"verify missing file", {"verify", (scratch.path / "nope.exe").string()}, 1, "not found"},
      {"verify without trailer", {"verify", damaged.string()}, 1, "no payload trailer"},
  };
  for (const FailureCase& c : cases) {
    ProgramRun run;
    ASSERT_TRUE(RunMkinstaller(c.args, scratch.path, &run)) << c.name;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << c.name << ": \"" << run.err << "\"";
    EXPECT_EQ(lines[0].rfind("mkinstaller: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << c.name << ": " << lines[0];
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_FALSE(fs::exists(out)) << c.name;
    EXPECT_TRUE(LeftoverTemporaries(scratch.path).empty()) << c.name;
  }
}

// A payload folder with one problem of each severity, or none.
void WriteInstallerFolder(const fs::path& dir, bool withError, bool withWarning) {
  WriteText(dir / "index",
            std::string("<InstallerConfig>\n  <Package ID=\"{A}\">\n"
                        "    <file source=\"readme.txt\" dest=\"$(instdir)/readme.txt\"/>\n") +
                (withError ? "    <file source=\"missing.txt\" dest=\"$(instdir)/m.txt\"/>\n" : "") +
                "  </Package>\n</InstallerConfig>\n");
  WriteText(dir / "install_gui_oml", "<markup><window name=\"install\"/></markup>");
  WriteText(dir / "readme.txt", "read me");
  if (withWarning) WriteText(dir / "unused.txt", "left over");
  for (const char* library : {"ixa", "conduit", "lattice", "lamina", "pictor", "oml"})
    WriteText(dir / (std::string("orrery_") + library), "MZ");
}

TEST(MkinstallerProgram, CheckReportsAndBuildStopsOnErrors) {
  ScratchDir scratch("program_check");
  const fs::path stub = scratch.path / "stub.exe";
  WriteBytes(stub, SampleStub());
  const fs::path clean = scratch.path / "clean", warned = scratch.path / "warned",
                 broken = scratch.path / "broken";
  for (const fs::path& dir : {clean, warned, broken}) fs::create_directories(dir);
  WriteInstallerFolder(clean, false, false);
  WriteInstallerFolder(warned, false, true);
  WriteInstallerFolder(broken, true, false);
  const std::string warning = (warned / "unused.txt").string() +
                              ":0: warning: nothing uses this payload file: it is packed for nothing";
  const std::string error =
      (broken / "index").string() + ":4: error: <file> source \"missing.txt\" is not in the payload";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    unsigned long exitCode;
    std::vector<std::string> err;
    bool writes;
  };
  const fs::path out = scratch.path / "setup.exe";
  const Case cases[] = {
      {"check clean", {"check", clean.string()}, 0, {}, false},
      {"check with a warning", {"check", warned.string()}, 0, {warning}, false},
      {"check with an error", {"check", broken.string()}, 1,
       {error, "mkinstaller: \"" + broken.string() + "\": 1 error, 0 warnings"}, false},
      {"build of a clean folder",
       {"build", "--stub", stub.string(), "--out", out.string(), clean.string()}, 0, {}, true},
      {"build prints warnings and packs",
       {"build", "--stub", stub.string(), "--out", out.string(), warned.string()}, 0, {warning}, true},
      {"build stops on errors",
       {"build", "--stub", stub.string(), "--out", out.string(), broken.string()}, 1,
       {error, "mkinstaller: \"" + broken.string() +
                   "\": 1 error, 0 warnings; nothing written (--no-check packs it anyway)"},
       false},
      {"build --no-check packs anyway",
       {"build", "--no-check", "--stub", stub.string(), "--out", out.string(), broken.string()}, 0,
       {}, true},
  };
  for (const Case& c : cases) {
    fs::remove(out);
    ProgramRun run;
    ASSERT_TRUE(RunMkinstaller(c.args, scratch.path, &run)) << c.name;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    EXPECT_EQ(Lines(run.err), c.err) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(fs::exists(out), c.writes) << c.name;
  }
}

TEST(MkinstallerProgram, VersionAndHelp) {
  ScratchDir scratch("program_help");
  ProgramRun run;
  ASSERT_TRUE(RunMkinstaller({"--version"}, scratch.path, &run));
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(Lines(run.out), std::vector<std::string>{"mkinstaller 2.0.0"});
  ASSERT_TRUE(RunMkinstaller({"help"}, scratch.path, &run));
  EXPECT_EQ(run.exitCode, 0u);
  // The help says what the folder must hold and where the guide is.
  for (const char* needed : {"mkinstaller check", "--no-check", "index", "install_gui_oml",
                             "orrery_oml", "uninstall.oml", "docs/authoring.md"})
    EXPECT_NE(run.out.find(needed), std::string::npos) << needed;
}

}  // namespace
