// The example product of the author's guide (docs/example), packed as the guide says and
// installed and removed as a deployment tool would: the guide's example cannot drift from what
// the packer accepts and the installer does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/exit_codes.h"
#include "packer_test_support.h"
#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace {

constexpr unsigned kRunLimitMs = 120000;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// The text of a REG_SZ value under HKEY_CURRENT_USER; "<missing>" when it is not there.
std::string UserValue(const wchar_t* key, const wchar_t* name) {
  wchar_t data[512] = {};
  DWORD size = sizeof data - sizeof(wchar_t);
  DWORD type = 0;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<missing>";
  const LONG result = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(handle);
  return result == ERROR_SUCCESS && type == REG_SZ ? Text(std::wstring(data)) : "<missing>";
}

// The machine's uninstall log, put back as it was when the test ends.
class SavedUninstallLog {
 public:
  SavedUninstallLog() : path_(SystemDirectoryFile(L"OrreryUninstall.xml")) {
    existed_ = ReadWholeFile(path_, &bytes_);
  }
  ~SavedUninstallLog() {
    if (existed_)
      WriteWholeFile(path_, bytes_);
    else
      DeleteFileW(path_.c_str());
  }

 private:
  std::wstring path_;
  std::string bytes_;
  bool existed_ = false;
};

TEST(ExampleProduct, PacksCleanInstallsAndUninstalls) {
  ScratchDir scratch("example");
  const fs::path example = fs::path(WindowsPathOf(EXAMPLE_DIR));
  const fs::path payload = scratch.path / "payload";
  fs::copy(example / "payload", payload, fs::copy_options::recursive);
  for (const char* library : {"ixa", "conduit", "lattice", "lamina", "pictor", "oml"})
    fs::copy_file(fs::path(BinPath(L"engine")) / (std::string(library) + ".dll"),
                  payload / (std::string("orrery_") + library));

  // Both packs check clean: no error and no warning.
  ProgramRun run;
  ASSERT_TRUE(RunMkinstaller({"build", "--format", "engine", "--stub",
                              Text(BinPath(L"uninstall.exe")), "--out",
                              (payload / "uninstall_exe").string(),
                              (example / "uninstaller").string()},
                             scratch.path, &run));
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, "");
  const fs::path setup = scratch.path / "HelloSetup.exe";
  ASSERT_TRUE(RunMkinstaller({"build", "--stub", Text(BinPath(L"installer.exe")), "--out",
                              setup.string(), payload.string()},
                             scratch.path, &run));
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, "");

  SavedUninstallLog savedLog;
  const std::wstring product = scratch.directory.At(L"Hello Notes");
  const std::wstring setupLog = scratch.directory.At(L"setup.log");
  unsigned long code = 0;
  ASSERT_EQ(RunProgram(Quoted(setup.wstring()) + L" /S /LOG=" + Quoted(setupLog) + L" /D=" + product,
                       L"", kRunLimitMs, &code),
            kRunEnded);
  EXPECT_EQ(code, static_cast<unsigned long>(kExitSuccess)) << ReadWholeFile(setupLog);
  // A full install: the product with its engine and its sub-package.
  for (const wchar_t* file : {L"readme.txt", L"uninstall.exe", L"orrery\\ixa.dll",
                              L"orrery\\lamina.dll", L"notes\\welcome.txt"})
    EXPECT_TRUE(Exists(product + L"\\" + file)) << Text(file);
  EXPECT_EQ(UserValue(L"Software\\Example\\Hello Notes", L"InstallDir"), Text(product));

  // The quiet uninstall removes it all; its own file goes at the next start (3010).
  ASSERT_EQ(RunProgram(Quoted(product + L"\\uninstall.exe") + L" /S", L"", kRunLimitMs, &code),
            kRunEnded);
  EXPECT_EQ(code, static_cast<unsigned long>(kExitRestartNeeded));
  for (const wchar_t* file : {L"readme.txt", L"orrery\\ixa.dll", L"notes\\welcome.txt"})
    EXPECT_FALSE(Exists(product + L"\\" + file)) << Text(file);
  EXPECT_EQ(UserValue(L"Software\\Example\\Hello Notes", L"InstallDir"), "<missing>");
}

}  // namespace
