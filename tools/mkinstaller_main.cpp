// mkinstaller: checks a payload folder, packs it into an installer and verifies installers.
//   mkinstaller check [--format zip|engine] DIR
//   mkinstaller build [--format zip|engine] [--no-check] --stub STUB.exe --out OUT.exe DIR
//   mkinstaller verify [--format zip|engine] FILE
//   mkinstaller --version
// Exit status: 0 done (check: no errors), 1 errors found or the build or verify failed,
// 2 bad usage.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/installer_build.h"
#include "tools/installer_verify.h"
#include "tools/payload_check.h"
#include "tools/payload_format.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: mkinstaller check [--format zip|engine] DIR\n"
    "       mkinstaller build [--format zip|engine] [--no-check] --stub STUB.exe --out OUT.exe DIR\n"
    "       mkinstaller verify [--format zip|engine] FILE\n"
    "       mkinstaller --version\n"
    "\n"
    "DIR is the payload folder; each file in it becomes an entry named by its path below DIR\n"
    "(\"/\" between folders). An installer's folder (--format zip, the default) holds:\n"
    "  index            the install configuration (<InstallerConfig>)\n"
    "  install_gui_oml  the markup of the window \"install\"\n"
    "  orrery_ixa, orrery_conduit, orrery_lattice, orrery_lamina, orrery_pictor, orrery_oml\n"
    "                   the engine's libraries (ixa.dll, conduit.dll, ... renamed)\n"
    "  and every file the configuration and the markup name.\n"
    "An uninstaller's folder (--format engine) holds uninstall.oml, the markup of the window\n"
    "\"uninstall\", and the images it names.\n"
    "\n"
    "check reports each problem as FILE:LINE: error|warning: text (exit 1 on errors); build\n"
    "runs the same check first and writes nothing when it finds errors (--no-check skips it).\n"
    "The author's guide: docs/authoring.md.\n";

int Fail(const std::string& reason) {
  std::fprintf(stderr, "mkinstaller: %s\n", reason.c_str());
  return kExitFailed;
}

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "mkinstaller: %s (mkinstaller help shows the usage)\n", reason.c_str());
  return kExitUsage;
}

struct Arguments {
  bool noCheck = false;
  std::string format = "zip";
  std::string stub;
  std::string out;
  std::vector<std::string> positional;
};

// Splits the arguments after the command into options and positional values. Options other
// than those in allowed are refused. Returns false with *reason set on bad usage.
bool ParseArguments(const std::vector<std::string>& args, const std::vector<std::string>& allowed,
                    Arguments* parsed, std::string* reason) {
  std::vector<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      parsed->positional.push_back(arg);
      continue;
    }
    bool known = false;
    for (const std::string& name : allowed) known = known || name == arg;
    if (!known) {
      *reason = "unknown option \"" + arg + "\"";
      return false;
    }
    for (const std::string& name : seen) {
      if (name == arg) {
        *reason = "option " + arg + " given twice";
        return false;
      }
    }
    seen.push_back(arg);
    if (arg == "--no-check") {
      parsed->noCheck = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      *reason = "option " + arg + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    if (arg == "--format") parsed->format = value;
    if (arg == "--stub") parsed->stub = value;
    if (arg == "--out") parsed->out = value;
  }
  return true;
}

// Prints the report's problems to stderr; true when it holds no error.
bool PrintCheckReport(const CheckReport& report) {
  for (const CheckProblem& problem : report.problems)
    std::fprintf(stderr, "%s\n", FormatCheckProblem(problem).c_str());
  return CheckErrorCount(report) == 0;
}

std::string CountText(size_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Checks dir; 0 when it has no error, else the exit status to end with.
int CheckFolder(const std::string& dir, PayloadFormat format, bool building) {
  CheckReport report;
  std::string error;
  if (!CheckPayloadFolder(dir, format, &report, &error)) return Fail(error);
  if (PrintCheckReport(report)) return 0;
  const std::string counts = CountText(CheckErrorCount(report), "error") + ", " +
                             CountText(CheckWarningCount(report), "warning");
  return Fail("\"" + dir + "\": " + counts +
              (building ? "; nothing written (--no-check packs it anyway)" : ""));
}

// The arguments of a command that takes "[--format zip|engine] ONE": true with *format and
// *operand set; false with the exit status of the usage error in *status.
bool ParseFormatAndOperand(const std::vector<std::string>& args, const char* needs,
                           PayloadFormat* format, std::string* operand, int* status) {
  Arguments parsed;
  std::string reason;
  if (!ParseArguments(args, {"--format"}, &parsed, &reason)) {
    *status = UsageError(reason);
    return false;
  }
  if (parsed.positional.size() != 1) {
    *status = UsageError(needs);
    return false;
  }
  if (!ParsePayloadFormat(parsed.format, format)) {
    *status = UsageError("unknown payload format \"" + parsed.format + "\"");
    return false;
  }
  *operand = parsed.positional[0];
  return true;
}

int RunCheck(const std::vector<std::string>& args) {
  PayloadFormat format;
  std::string dir;
  int status = 0;
  if (!ParseFormatAndOperand(args, "check needs exactly one directory", &format, &dir, &status))
    return status;
  return CheckFolder(dir, format, false);
}

int RunBuild(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string reason;
  if (!ParseArguments(args, {"--format", "--stub", "--out", "--no-check"}, &parsed, &reason))
    return UsageError(reason);
  if (parsed.stub.empty()) return UsageError("build needs --stub STUB.exe");
  if (parsed.out.empty()) return UsageError("build needs --out OUT.exe");
  if (parsed.positional.size() != 1) return UsageError("build needs exactly one directory");
  InstallerBuildOptions options;
  if (!ParsePayloadFormat(parsed.format, &options.format))
    return UsageError("unknown payload format \"" + parsed.format + "\"");
  options.stub = parsed.stub;
  options.out = parsed.out;
  options.dir = parsed.positional[0];
  if (!parsed.noCheck) {
    const int checked = CheckFolder(parsed.positional[0], options.format, true);
    if (checked != 0) return checked;
  }
  std::string error;
  if (!BuildInstaller(options, &error)) return Fail(error);
  return 0;
}

int RunVerify(const std::vector<std::string>& args) {
  PayloadFormat format;
  std::string file;
  int status = 0;
  if (!ParseFormatAndOperand(args, "verify needs exactly one file", &format, &file, &status))
    return status;
  InstallerReport report;
  std::string error;
  if (!VerifyInstallerFile(file, format, &report, &error)) return Fail(error);
  std::printf("payload: %u bytes at offset %u\n", static_cast<unsigned>(report.payloadSize),
              static_cast<unsigned>(report.payloadOffset));
  std::printf("checksum: 0x%08X\n", static_cast<unsigned>(report.checksum));
  std::printf("entries: %u\n", static_cast<unsigned>(report.entries.size()));
  for (const PayloadEntryInfo& entry : report.entries)
    std::printf("%10u  %s\n", static_cast<unsigned>(entry.size), entry.name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return UsageError("no command given");
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "check") return RunCheck(args);
  if (command == "build") return RunBuild(args);
  if (command == "--version" || command == "version") {
    std::printf("mkinstaller %s\n", MKINSTALLER_VERSION);
    return 0;
  }
  if (command == "verify") return RunVerify(args);
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return UsageError("unknown command \"" + command + "\"");
}
