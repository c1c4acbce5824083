// The problems a payload check finds, each tied to a file of the payload folder and a line of
// it, and printed the way compilers print theirs: "FILE:LINE: error: text". Line 0 stands for
// the file as a whole (a missing entry, a file nothing uses).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CheckProblem {
  std::string file;
  uint32_t line = 0;
  bool error = false;  // false: a warning
  std::string text;
};

struct CheckReport {
  std::vector<CheckProblem> problems;
};

void AddCheckError(CheckReport* report, const std::string& file, uint32_t line,
                   const std::string& text);
void AddCheckWarning(CheckReport* report, const std::string& file, uint32_t line,
                     const std::string& text);

// Counts of the report's errors and warnings.
size_t CheckErrorCount(const CheckReport& report);
size_t CheckWarningCount(const CheckReport& report);

// "FILE:LINE: error: text" (or "warning").
std::string FormatCheckProblem(const CheckProblem& problem);

// The 1-based line of a byte offset into text (an offset past the end gives the last line).
uint32_t LineOfOffset(const std::vector<uint8_t>& text, ptrdiff_t offset);
