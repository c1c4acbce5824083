// Writes "NAME=value" (or "NAME unset") for IXA_SHARED_PATH and IXA_LIBRARY_PATH, one per line,
// to the file named by its first argument. Exit code 0 when the report was written.
#include <windows.h>

#include <string>

namespace {

std::string Variable(const char* name) {
  char value[2048];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  if (n == 0 || n >= sizeof value) return std::string(name) + " unset\n";
  return std::string(name) + "=" + std::string(value, n) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string report = Variable("IXA_SHARED_PATH") + Variable("IXA_LIBRARY_PATH");
  HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  CloseHandle(file);
  return written == report.size() ? 0 : 3;
}
