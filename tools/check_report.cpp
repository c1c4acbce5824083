#include "tools/check_report.h"

namespace {

void Add(CheckReport* report, const std::string& file, uint32_t line, bool error,
         const std::string& text) {
  report->problems.push_back(CheckProblem{file, line, error, text});
}

}  // namespace

void AddCheckError(CheckReport* report, const std::string& file, uint32_t line,
                   const std::string& text) {
  Add(report, file, line, true, text);
}

void AddCheckWarning(CheckReport* report, const std::string& file, uint32_t line,
                     const std::string& text) {
  Add(report, file, line, false, text);
}

size_t CheckErrorCount(const CheckReport& report) {
  size_t count = 0;
  for (const CheckProblem& problem : report.problems) count += problem.error ? 1 : 0;
  return count;
}

size_t CheckWarningCount(const CheckReport& report) {
  return report.problems.size() - CheckErrorCount(report);
}

std::string FormatCheckProblem(const CheckProblem& problem) {
  return problem.file + ":" + std::to_string(problem.line) +
         (problem.error ? ": error: " : ": warning: ") + problem.text;
}

uint32_t LineOfOffset(const std::vector<uint8_t>& text, ptrdiff_t offset) {
  uint32_t line = 1;
  const size_t end = offset < 0 ? 0 : static_cast<size_t>(offset);
  for (size_t i = 0; i < end && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}
