// The checker's output: sections of lines, each a fact, a note or a failure. Failures are
// counted; the exit status comes from the count.
#pragma once

#include <string>

class Report {
 public:
  void Section(const std::wstring& title);
  void Ok(const std::wstring& line);       // something checked and found as expected
  void Note(const std::wstring& line);     // information, not a check
  void Fail(const std::wstring& line);     // something expected and missing or wrong
  int Failures() const { return failures_; }
  int Checks() const { return checks_; }

 private:
  void Print(const char* mark, const std::wstring& line);
  int failures_ = 0;
  int checks_ = 0;
};
