#include "report.h"

#include <cstdio>

#include "text.h"

void Report::Print(const char* mark, const std::wstring& line) {
  std::printf("%s%s\n", mark, Utf8FromWide(line).c_str());
  std::fflush(stdout);
}

void Report::Section(const std::wstring& title) {
  std::printf("\n");
  Print("== ", title);
}

void Report::Ok(const std::wstring& line) {
  ++checks_;
  Print("  ok      ", line);
}

void Report::Note(const std::wstring& line) { Print("          ", line); }

void Report::Fail(const std::wstring& line) {
  ++checks_;
  ++failures_;
  Print("  MISSING ", line);
}
