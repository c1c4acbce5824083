// mkinstaller: packs a directory into an installer and checks installers.
//   mkinstaller build [--format zip|engine] --stub STUB.exe --out OUT.exe DIR
//   mkinstaller verify [--format zip|engine] FILE
// Exit status: 0 done, 1 the build or the check failed, 2 bad usage.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/installer_build.h"
#include "tools/installer_verify.h"
#include "tools/payload_format.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: mkinstaller build [--format zip|engine] --stub STUB.exe --out OUT.exe DIR\n"
    "       mkinstaller verify [--format zip|engine] FILE\n";

int Fail(const std::string& reason) {
  std::fprintf(stderr, "mkinstaller: %s\n", reason.c_str());
  return kExitFailed;
}

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "mkinstaller: %s (mkinstaller help shows the usage)\n", reason.c_str());
  return kExitUsage;
}

struct Arguments {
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

int RunBuild(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string reason;
  if (!ParseArguments(args, {"--format", "--stub", "--out"}, &parsed, &reason))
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
  std::string error;
  if (!BuildInstaller(options, &error)) return Fail(error);
  return 0;
}

int RunVerify(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string reason;
  if (!ParseArguments(args, {"--format"}, &parsed, &reason)) return UsageError(reason);
  if (parsed.positional.size() != 1) return UsageError("verify needs exactly one file");
  PayloadFormat format;
  if (!ParsePayloadFormat(parsed.format, &format))
    return UsageError("unknown payload format \"" + parsed.format + "\"");
  InstallerReport report;
  std::string error;
  if (!VerifyInstallerFile(parsed.positional[0], format, &report, &error)) return Fail(error);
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
  if (command == "build") return RunBuild(args);
  if (command == "verify") return RunVerify(args);
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return UsageError("unknown command \"" + command + "\"");
}
