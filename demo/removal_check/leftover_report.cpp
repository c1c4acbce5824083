#include "leftover_report.h"

#include <cstdio>

#include "text.h"

void LeftoverReport::Print(const char* mark, const std::wstring& line) {
  std::printf("%s%s\n", mark, Utf8FromWide(line).c_str());
  std::fflush(stdout);
}

void LeftoverReport::Section(const std::wstring& title) {
  std::printf("\n");
  Print("== ", title);
}

void LeftoverReport::Gone(const std::wstring& line) {
  ++checks_;
  Print("  ok      ", line);
}

void LeftoverReport::Note(const std::wstring& line) { Print("          ", line); }

void LeftoverReport::Left(const std::wstring& line) {
  ++checks_;
  ++leftovers_;
  Print("  LEFT    ", line);
}
