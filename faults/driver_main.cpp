// fault_driver: one entry for every fault-injection run of `make faults`; the figures of each
// run are appended to the figures file. Exit status 0 when every trial behaved, 1 when a fault
// was seen, 2 when the run itself could not be set up.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "faults/driver_support.h"

int RunDamagedInstallers(const std::wstring& installer, const std::wstring& work,
                         const std::wstring& figures);
int RunMalformedPlans(const std::wstring& uninstaller, const std::wstring& work,
                      const std::wstring& figures, unsigned randomCases);
int RunInstallKills(const std::wstring& work, const std::wstring& figures, unsigned kills,
                    unsigned followUpEvery, unsigned seed);
int RunUninstallKills(const std::wstring& work, const std::wstring& figures, unsigned kills,
                      unsigned seed);
int RunDiskFull(const std::wstring& work, const std::wstring& figures, const std::wstring& drive,
                unsigned bigBytes);
int RunFilesInUse(const std::wstring& work, const std::wstring& figures);
int RunDamagedZips(const std::wstring& work, const std::wstring& figures, unsigned largeMegabytes);
int RunConcurrentInstalls(const std::wstring& work, const std::wstring& figures, unsigned rounds);

namespace {

const char kUsage[] =
    "usage: fault_driver damaged INSTALLER WORK FIGURES\n"
    "       fault_driver plans UNINSTALLER WORK FIGURES RANDOM_CASES\n"
    "       fault_driver installkills WORK FIGURES KILLS FOLLOWUP_EVERY SEED\n"
    "       fault_driver uninstallkills WORK FIGURES KILLS SEED\n"
    "       fault_driver diskfull WORK FIGURES DRIVE BIG_BYTES\n"
    "       fault_driver inuse WORK FIGURES\n"
    "       fault_driver concurrent WORK FIGURES ROUNDS\n"
    "       fault_driver zips WORK FIGURES LARGE_MEGABYTES\n";

unsigned Number(const std::wstring& text) {
  return static_cast<unsigned>(std::wcstoul(text.c_str(), nullptr, 10));
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args;
  for (int i = 0; argv && i < count; ++i) args.push_back(argv[i]);
  const std::wstring what = args.size() > 1 ? args[1] : L"";
  if (what == L"damaged" && args.size() == 5) return RunDamagedInstallers(args[2], args[3], args[4]);
  if (what == L"plans" && args.size() == 6)
    return RunMalformedPlans(args[2], args[3], args[4], Number(args[5]));
  if (what == L"installkills" && args.size() == 7)
    return RunInstallKills(args[2], args[3], Number(args[4]), Number(args[5]), Number(args[6]));
  if (what == L"uninstallkills" && args.size() == 6)
    return RunUninstallKills(args[2], args[3], Number(args[4]), Number(args[5]));
  if (what == L"diskfull" && args.size() == 6)
    return RunDiskFull(args[2], args[3], args[4], Number(args[5]));
  if (what == L"inuse" && args.size() == 4) return RunFilesInUse(args[2], args[3]);
  if (what == L"zips" && args.size() == 5) return RunDamagedZips(args[2], args[3], Number(args[4]));
  if (what == L"concurrent" && args.size() == 5)
    return RunConcurrentInstalls(args[2], args[3], Number(args[4]));
  Note(kUsage);
  return 2;
}
