// Carries out a plan the way the uninstaller's executing run does, and writes the closing
// message to a report file instead of showing it.
// usage: plan_self_remover "plan" "log" "working copy" "report"
#include <windows.h>

#include <string>

#include "system/message_box.h"
#include "uninstall/plan_runner.h"
#include "uninstall/tokenize.h"

namespace {

std::wstring g_report;

int Report(const WideString& caption, const WideString& text, uint32_t flags) {
  HANDLE file = CreateFileW(g_report.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::wstring line(reinterpret_cast<const wchar_t*>(caption.Data()), caption.Length());
  line += L"|";
  line.append(reinterpret_cast<const wchar_t*>(text.Data()), text.Length());
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  return 1;
}

}  // namespace

int main() {
  StringList tokens;
  TokenizeText(reinterpret_cast<const WideChar*>(GetCommandLineW()), u" ", u"\"", &tokens);
  if (tokens.Count() != 5) return 2;
  g_report.assign(reinterpret_cast<const wchar_t*>(tokens[4].Data()), tokens[4].Length());
  SetMessageBoxHook(Report);
  return ExecutePlan(tokens, tokens[2], tokens[3], tokens[1]);
}
