#include "installer/install_report.h"

#include "system/last_error.h"
#include "system/support_log.h"

namespace {

struct InstallReport {
  bool fatal = false;
  int32_t failedActions = 0;
  bool installEnded = false;
  bool anotherSetup = false;
};

InstallReport& Report() {
  static InstallReport report;
  return report;
}

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

// A reason on the action's line: the line breaks of the services' messages become blanks, and
// those at the end go.
WideString OnOneLine(const WideString& reason) {
  WideString line(u"");
  const WideChar* chars = reason.Data();
  uint32_t end = reason.Length();
  while (end > 0 && (chars[end - 1] == u'\r' || chars[end - 1] == u'\n')) --end;
  for (uint32_t i = 0; i < end; ++i) {
    if (chars[i] == u'\r' && i + 1 < end && chars[i + 1] == u'\n') continue;
    const WideChar c = chars[i] == u'\r' || chars[i] == u'\n' ? u' ' : chars[i];
    line.Append(&c, 1);
  }
  return line;
}

}  // namespace

void ReportStep(const WideString& text) { WriteSupportLog(text); }

void ReportFatal(const WideString& text) {
  Report().fatal = true;
  WriteSupportLog(WideString::Formatted(u"FAILED: %s", TextOf(text)));
}

void ReportActionDone(const char* kind, const WideString& target) {
  if (!SupportLogIsOpen()) return;
  WriteSupportLog(WideString::Formatted(u"action %S \"%s\": done", kind, TextOf(target)));
}

void ReportActionFailed(const char* kind, const WideString& target, const WideString& reason,
                        uint32_t systemError) {
  ++Report().failedActions;
  if (!SupportLogIsOpen()) return;
  WideString record = WideString::Formatted(u"action %S \"%s\": FAILED - %s", kind, TextOf(target),
                                            OnOneLine(reason).Data());
  if (systemError != 0)
    record.AppendFormat(u" (%s)", TextOf(SystemErrorDescription(systemError)));
  WriteSupportLog(record);
}

void ReportInstallEnded() { Report().installEnded = true; }

void ReportAnotherSetupRunning() {
  Report().anotherSetup = true;
  ReportFatal(WideString(u"another setup or uninstall held the uninstall log; nothing was installed"));
}

bool AnotherSetupWasRunning() { return Report().anotherSetup; }

bool FatalReported() { return Report().fatal; }

int32_t FailedActions() { return Report().failedActions; }

bool InstallEnded() { return Report().installEnded; }

void ResetInstallReport() { Report() = InstallReport(); }
