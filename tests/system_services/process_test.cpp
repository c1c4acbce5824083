#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "system/process.h"
#include "system_services/scratch_directory.h"

namespace {

std::string ChildProgram() { return TestProgramDirectory() + "\\system_services_child.exe"; }

NarrowString Narrow(const std::string& text) { return NarrowString(text.c_str()); }
WideString Wide(const std::string& text) { return WideString(text.c_str()); }

DWORD ExitCodeOf(const ProcessHandle& process) {
  DWORD code = 0xdeadbeef;
  GetExitCodeProcess(process.handle, &code);
  return code;
}

// Starts the child with the given options (they begin with a blank) and waits for it.
bool RunChild(const std::string& program, const std::string& options, ProcessHandle* process) {
  const NarrowString path = Narrow(program);
  if (!StartProgram(path, QuotedCommandLine(path, Narrow(options)), process)) return false;
  return WaitForProgram(*process);
}

}  // namespace

TEST(QuotedCommandLine, QuotesTheProgramAndKeepsTheOptions) {
  struct Case {
    const char* program;
    const char* options;
    const char* expected;
  } cases[] = {
      {"C:\\a b\\setup.exe", " /S /D=x", "\"C:\\a b\\setup.exe\" /S /D=x"},
      {"C:\\ab\\setup.exe", "", "\"C:\\ab\\setup.exe\""},
      {"C:\\ab\\setup.exe", nullptr, "\"C:\\ab\\setup.exe\""},
      {"C:\\ab\\setup.exe", "-q", "\"C:\\ab\\setup.exe\"-q"},
  };
  for (const Case& c : cases) {
    NarrowString line = QuotedCommandLine(NarrowString(c.program), NarrowString(c.options));
    EXPECT_STREQ(line.Data(), c.expected) << "program " << c.program;
  }
}

TEST(StartProgram, AQuickProgramEndsWithinTheWait) {
  ProcessHandle process;
  ASSERT_TRUE(RunChild(ChildProgram(), "", &process));
  EXPECT_EQ(WaitForSingleObject(process.handle, 0), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(process), 0u);
}

TEST(StartProgram, TheWaitLastsUntilTheProgramEnds) {
  ProcessHandle process;
  ASSERT_TRUE(RunChild(ChildProgram(), " sleep 700", &process));
  EXPECT_EQ(WaitForSingleObject(process.handle, 0), WAIT_OBJECT_0) << "still running";
  EXPECT_EQ(ExitCodeOf(process), 0u) << "ended by itself, not terminated";
}

TEST(StartProgram, AProgramPastTheLimitIsTerminated) {
  const NarrowString path = Narrow(ChildProgram());
  ProcessHandle process;
  ASSERT_TRUE(StartProgram(path, QuotedCommandLine(path, NarrowString(" sleep 60000")), &process));
  EXPECT_FALSE(WaitForProgram(process, 500));
  ASSERT_EQ(WaitForSingleObject(process.handle, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(process), 0x80004005u);
}

TEST(StartProgram, AMissingProgramFailsAndLeavesTheHandle) {
  ProcessHandle process;
  ASSERT_TRUE(RunChild(ChildProgram(), "", &process));
  void* before = process.handle;
  const NarrowString missing("C:\\no such dir\\missing.exe");
  SetLastError(0xdeadbeef);
  EXPECT_FALSE(StartProgram(missing, QuotedCommandLine(missing, NarrowString("")), &process));
  EXPECT_NE(GetLastError(), 0xdeadbeefu);
  EXPECT_EQ(process.handle, before);
}

TEST(StartProgram, AQuotedPathWithABlankStaysOneArgument) {
  ScratchDirectory programs("pathvars child dir");
  ScratchDirectory outputs("pathvars_child_out");  // no blank: only the program path has one
  const std::string program = programs.File("child copy.exe");
  ASSERT_TRUE(CopyFileA(ChildProgram().c_str(), program.c_str(), FALSE)) << program;

  const std::string quotedOut = outputs.File("quoted.txt");
  ProcessHandle quoted;
  ASSERT_TRUE(RunChild(program, " args " + quotedOut + " last", &quoted));
  EXPECT_EQ(ReadWholeFile(quotedOut), program + "\nargs\n" + quotedOut + "\nlast\n");

  // The same line without the quotes: the program sees its own path split into pieces, so
  // "args" is no longer its first argument and it writes nothing.
  const std::string plainOut = outputs.File("plain.txt");
  ProcessHandle plain;
  ASSERT_TRUE(StartProgram(Narrow(program), Narrow(program + " args " + plainOut), &plain));
  ASSERT_TRUE(WaitForProgram(plain));
  EXPECT_EQ(ExitCodeOf(plain), 1u);
  EXPECT_EQ(ReadWholeFile(plainOut), "");
}

// The child's report with the variables Wine adds to every process it starts (its own WINE*
// settings, SystemDrive, SystemRoot) left out: the current directory, then one line per
// variable that came from the block.
std::string WithoutWineVariables(const std::string& report) {
  std::string kept;
  size_t start = 0;
  for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = report.substr(start, end - start);
    const bool wine = start != 0 && (line.compare(0, 4, "WINE") == 0 ||
                                     line.compare(0, 12, "SystemDrive=") == 0 ||
                                     line.compare(0, 11, "SystemRoot=") == 0);
    if (!wine) kept += line + "\n";
  }
  return kept;
}

TEST(StartWithEnvironment, TheChildSeesOnlyTheGivenVariableAndDirectory) {
  ScratchDirectory work("pathvars_env");
  const std::string program = ChildProgram();
  for (bool wide : {false, true}) {
    const std::string out = work.File(wide ? "wide.txt" : "narrow.txt");
    const std::string line = "\"" + program + "\" env " + out;
    ProcessHandle process;
    const bool started =
        wide ? StartWithEnvironment(Wide(line), Wide(work.path()), WideString(u"env=nothinginhere"),
                                    &process)
             : StartWithEnvironment(Narrow(line), Narrow(work.path()),
                                    NarrowString("env=nothinginhere"), &process);
    ASSERT_TRUE(started) << (wide ? "wide" : "narrow");
    ASSERT_TRUE(WaitForProgram(process));
    EXPECT_EQ(ExitCodeOf(process), 0u);
    EXPECT_EQ(WithoutWineVariables(ReadWholeFile(out)), work.path() + "\nenv=nothinginhere\n")
        << (wide ? "wide" : "narrow");
  }
}

TEST(StartWithEnvironment, ANullDirectoryKeepsTheCurrentOneAndNoHandleIsKept) {
  ScratchDirectory work("pathvars_env_cwd");
  char current[MAX_PATH + 1] = {0};
  GetCurrentDirectoryA(sizeof current, current);
  const std::string out = work.File("cwd.txt");
  ASSERT_TRUE(StartWithEnvironment(Narrow("\"" + ChildProgram() + "\" env " + out), NarrowString(),
                                   NarrowString("env=nothinginhere"), nullptr));
  // Without a handle the test waits for the report, which the child renames into place whole.
  for (int i = 0; i < 200 && GetFileAttributesA(out.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(50);
  EXPECT_EQ(WithoutWineVariables(ReadWholeFile(out)),
            std::string(current) + "\nenv=nothinginhere\n");
}

TEST(StartWithEnvironment, AMissingProgramFails) {
  for (bool wide : {false, true}) {
    ProcessHandle process;
    const char* line = "\"C:\\no such dir\\missing.exe\" x";
    EXPECT_FALSE(wide ? StartWithEnvironment(Wide(line), WideString(), WideString(u"env=x"),
                                             &process)
                      : StartWithEnvironment(NarrowString(line), NarrowString(),
                                             NarrowString("env=x"), &process));
    EXPECT_FALSE(process.IsOpen());
  }
}
