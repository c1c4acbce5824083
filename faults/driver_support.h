// What every fault driver needs: paths from the environment, whole-file reads and writes,
// processes started and ended, the engine's temporary directories, and the figures file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// AURALIS_BIN, AURALIS_FIXTURES and FAULTS_FIXTURES (Unix paths) as Windows paths.
std::wstring BinFile(const std::wstring& name);
std::wstring TestFixture(const std::wstring& name);
std::wstring FaultFixture(const std::wstring& name);

std::string ReadBytes(const std::wstring& path);  // "<missing>" when unreadable
bool WriteBytes(const std::wstring& path, const std::string& bytes);
bool PathExists(const std::wstring& path);
void RemoveAll(const std::wstring& path);
void MakeDirectories(const std::wstring& path);
std::wstring SystemDirectoryFile(const wchar_t* name);  // the system directory + "\" + name

// A process started without waiting. Not copyable; ends nothing when destroyed, only closes.
struct StartedProcess {
  HANDLE process = nullptr;
  StartedProcess() = default;
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;
  ~StartedProcess();
  bool Start(const std::wstring& commandLine, const std::wstring& directory);
  // Waits up to limitMs; true with *code set when it ended.
  bool Wait(unsigned limitMs, unsigned long* code);
  // Ends it at once (TerminateProcess) and waits for it to be gone.
  void Kill();
};

// Names of the "orrytmp~*" directories in the temporary directory.
std::vector<std::wstring> TempEngineDirectories();
void RemoveTempEngineDirectories();

// Reports one figure: a "name<TAB>value" line appended to the figures file, and to stdout.
void ReportFigure(const std::wstring& figuresPath, const std::string& name, unsigned long value);
// A line of detail on stdout, flushed.
void Note(const std::string& text);
std::string Narrow(const std::wstring& text);

// Sets (nt) or clears (9x) the Wine setting that makes new processes see the 9x family.
void UseFamily(bool nineX);
