#include "system/process.h"

#include <windows.h>

#include <cstring>

#include "system/platform.h"
#include "system/win_text.h"

static_assert(sizeof(STARTUPINFOA) == 68 && sizeof(STARTUPINFOW) == 68, "the start-up record");

namespace {

constexpr DWORD kWaitStepMs = 250;
constexpr UINT kTerminatedExitCode = 0x80004005;

// The system may write into the command line, so every call gets a private copy.
template <typename Char> BasicString<Char> WritableCopy(const BasicString<Char>& text) {
  const Char empty[1] = {0};
  return BasicString<Char>(text.IsNull() ? empty : text.Data());
}

// An environment block with the single entry: its characters, the zero that ends the entry and
// the zero that ends the block.
template <typename Char> BasicString<Char> SingleEntryBlock(const BasicString<Char>& entry) {
  const uint32_t length = entry.Length();
  BasicString<Char> block;
  Char* chars = block.PrepareBuffer(length + 1);
  if (length) std::memcpy(chars, entry.Data(), length * sizeof(Char));
  chars[length] = 0;
  return block;
}

// Keeps the process handle for the caller when asked to, closes both handles otherwise.
bool TakeHandles(const PROCESS_INFORMATION& created, ProcessHandle* process) {
  CloseHandle(created.hThread);
  if (process) {
    process->Close();
    process->handle = created.hProcess;
  } else {
    CloseHandle(created.hProcess);
  }
  return true;
}

}  // namespace

void ProcessHandle::Close() {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

NarrowString QuotedCommandLine(const NarrowString& program, const NarrowString& options) {
  NarrowString line("\"");
  line.Append(program.Data());
  line.Append("\"");
  line.Append(options.Data());
  return line;
}

bool StartProgram(const NarrowString& program, const NarrowString& commandLine,
                  ProcessHandle* process) {
  NarrowString line = WritableCopy(commandLine);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created;
  ZeroMemory(&created, sizeof created);
  if (!CreateProcessA(NarrowArg(program), line.MutableData(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &created))
    return false;
  return TakeHandles(created, process);
}

bool WaitForProgram(const ProcessHandle& process, uint32_t limitMs) {
  uint64_t waited = 0;
  for (;;) {
    if (WaitForSingleObject(process.handle, kWaitStepMs) != WAIT_TIMEOUT) return true;
    if (waited > limitMs) {
      TerminateProcess(process.handle, kTerminatedExitCode);
      return false;
    }
    waited += kWaitStepMs;
  }
}

bool StartWithEnvironment(const NarrowString& commandLine, const NarrowString& directory,
                          const NarrowString& environmentEntry, ProcessHandle* process) {
  NarrowString line = WritableCopy(commandLine);
  NarrowString block = SingleEntryBlock(environmentEntry);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created;
  ZeroMemory(&created, sizeof created);
  if (!CreateProcessA(nullptr, line.MutableData(), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS, block.MutableData(),
                      directory.IsNull() ? nullptr : directory.Data(), &startup, &created))
    return false;
  return TakeHandles(created, process);
}

bool StartWithEnvironment(const WideString& commandLine, const WideString& directory,
                          const WideString& environmentEntry, ProcessHandle* process) {
  if (!IsWidePlatform())
    return StartWithEnvironment(NarrowCopy(commandLine), NarrowCopy(directory),
                                NarrowCopy(environmentEntry), process);
  WideString line = WritableCopy(commandLine);
  WideString block = SingleEntryBlock(environmentEntry);
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created;
  ZeroMemory(&created, sizeof created);
  if (!CreateProcessW(nullptr, WideBuffer(line), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT, block.MutableData(),
                      directory.IsNull() ? nullptr : WideArg(directory), &startup, &created))
    return false;
  return TakeHandles(created, process);
}

bool IsProcessRunning(uint32_t processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}
