// The removal checker's output: sections of lines, each something found gone, a note, or
// something left behind. Leftovers are counted; the exit status comes from the count.
#pragma once

#include <string>

class LeftoverReport {
 public:
  void Section(const std::wstring& title);
  void Gone(const std::wstring& line);   // checked and as it should be
  void Note(const std::wstring& line);   // information, not a check
  void Left(const std::wstring& line);   // still there, or not put back
  int Leftovers() const { return leftovers_; }
  int Checks() const { return checks_; }

 private:
  void Print(const char* mark, const std::wstring& line);
  int leftovers_ = 0;
  int checks_ = 0;
};
