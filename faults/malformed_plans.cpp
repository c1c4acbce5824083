// Malformed plan files given to the executing run of the uninstaller ("uninstall.exe" "plan"):
// it must end with one of its own exit codes every time (0, 3010 or 1603), never crash and
// never hang.
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "faults/driver_support.h"
#include "support/build_paths.h"
#include "support/dialog_agent_client.h"
#include "support/program_run.h"

namespace {

std::string Utf16(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

const std::string kMark = "\xFF\xFE";

// The cases: a name and the plan's bytes. Paths name only the scratch folder, so no case can
// remove anything that matters.
std::vector<std::pair<std::string, std::string>> PlanCases(const std::string& scratch,
                                                           unsigned randomCases) {
  const std::string missing = scratch + "\\no_such_file.txt";
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty file", ""},
      {"one byte", "\xFF"},
      {"mark only", kMark},
      {"mark and one byte", kMark + "d"},
      {"odd byte count", kMark + Utf16("del \"" + missing + "\"\n") + "x"},
      {"big-endian mark", "\xFE\xFF" + Utf16("del \"" + missing + "\"\n")},
      {"no mark, UTF-16", Utf16("del \"" + missing + "\"\n")},
      {"no mark, 8-bit", "del \"" + missing + "\"\n"},
      {"unterminated quote", kMark + Utf16("del \"" + missing)},
      {"lone quote", kMark + Utf16("\"")},
      {"unterminated quote in rd", kMark + Utf16("rd \"" + scratch + "\\none")},
      {"unterminated quote in regdelete", kMark + Utf16("regdelete HKCU \"Software\\Auralis None")},
      {"quote inside a word", kMark + Utf16("del a\"b\"c\"")},
      {"del without operand", kMark + Utf16("del")},
      {"rd without operand", kMark + Utf16("rd\n")},
      {"rmtree without operand", kMark + Utf16("rmtree")},
      {"regdelete without operands", kMark + Utf16("regdelete")},
      {"regdelete with a root only", kMark + Utf16("regdelete HKCU")},
      {"regdelete without value", kMark + Utf16("regdelete HKCU Software\\Auralis None")},
      {"regrevert without operands", kMark + Utf16("regrevert")},
      {"regrevert without value", kMark + Utf16("regrevert HKEY_CURRENT_USER Software\\Auralis None")},
      {"regdelete of a root", kMark + Utf16("regdelete HKCU \"\" \"\"\n")},
      {"regdelete of separators", kMark + Utf16("regdelete HKCU \"\\\\\" \"\"\n")},
      {"regrevert of a root", kMark + Utf16("regrevert HKCU \"\" \"\"\n")},
      {"unknown root", kMark + Utf16("regdelete hkcu Software\\Auralis None \"\"\n")},
      {"rd of a relative path", kMark + Utf16("rd \"..\"\nrd \"\"\nrmtree \"\"\n")},
      {"only separators", kMark + Utf16(std::string(5000, ' ') + std::string(5000, '\n'))},
      {"nul characters", kMark + std::string(2000, '\0')},
      {"lone surrogates", kMark + std::string("\x00\xD8\x00\xDC\xFF\xDF\x00\xD8", 8)},
      {"carriage returns only", kMark + Utf16("del\r\"" + missing + "\"\r\rrd\r")},
  };
  const std::string huge(1 << 20, 'a');
  cases.push_back({"huge token", kMark + Utf16(huge)});
  cases.push_back({"huge quoted path", kMark + Utf16("del \"" + scratch + "\\" + huge + "\"\n")});
  cases.push_back({"huge rd path", kMark + Utf16("rd \"" + scratch + "\\" + huge + "\"\n")});
  cases.push_back({"huge rmtree path", kMark + Utf16("rmtree \"" + scratch + "\\" + huge + "\"\n")});
  cases.push_back({"huge key path", kMark + Utf16("regdelete HKCU " + std::string(70000, 'k') + " \"\"\n")});
  cases.push_back({"huge value name",
                   kMark + Utf16("regrevert HKCU Software\\Auralis \"" + std::string(70000, 'v') + "\"\n")});
  std::string manyLines;
  for (int i = 0; i < 100000; ++i) manyLines += "x\n";
  cases.push_back({"100000 words", kMark + Utf16(manyLines)});
  std::string manyQuotes(200000, '"');
  cases.push_back({"200000 quotes", kMark + Utf16(manyQuotes)});
  std::mt19937 random(20240607);
  for (unsigned i = 0; i < randomCases; ++i) {
    const size_t length = random() % (i % 4 == 3 ? 65536 : 512);
    std::string bytes = kMark;
    for (size_t j = 0; j < length; ++j) bytes += static_cast<char>(random() & 0xFF);
    cases.push_back({"random bytes " + std::to_string(i), bytes});
  }
  return cases;
}

}  // namespace

// plans UNINSTALLER WORK FIGURES RANDOM_CASES
int RunMalformedPlans(const std::wstring& uninstaller, const std::wstring& work,
                      const std::wstring& figures, unsigned randomCases) {
  MakeDirectories(work);
  DialogAgent agent;
  if (!agent.Start(work, {{L"*", L"OK", L""}}, 3600)) {
    Note("plans: the dialog agent did not start");
    return 2;
  }
  // The executing run carries out only the plan file the interactive run writes.
  const std::wstring plan = SystemDirectoryFile(L"UIActions.txt");
  unsigned long total = 0, crashes = 0, hangs = 0;
  for (const auto& one : PlanCases(Utf8FromWide(work), randomCases)) {
    ++total;
    if (!WriteWholeFile(plan, one.second)) {
      Note("plans: cannot write " + one.first);
      ++crashes;
      continue;
    }
    unsigned long code = 0;
    const int ran = RunProgram(QuoteArgument(uninstaller) + L" " + QuoteArgument(plan), work,
                               60000, &code);
    if (ran == kRunTimedOut) {
      ++hangs;
      Note("plans: HANG: " + one.first);
    } else if (ran != kRunEnded || (code != 0 && code != 3010 && code != 1603)) {
      ++crashes;
      char text[16];
      std::snprintf(text, sizeof text, "%08lX", code);
      Note("plans: CRASH: " + one.first + ": exit code 0x" + text);
    }
    DeleteFileW(plan.c_str());
  }
  std::vector<DialogRecord> records;
  agent.Stop(&records);
  ReportFigure(figures, "plans_total", total);
  ReportFigure(figures, "plans_crashes", crashes);
  ReportFigure(figures, "plans_hangs", hangs);
  return crashes == 0 && hangs == 0 ? 0 : 1;
}
