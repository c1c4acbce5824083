#include "installer/payload_program.h"

#include "foundation/path_forms.h"
#include "installer/extract_entry.h"
#include "system/process.h"

namespace {

// Set on the main thread before any package runs; read by the install worker.
WideString gExtractionDirectory;
uint32_t gWaitLimitMs = kProgramWaitLimitMs;

}  // namespace

void SetExtractionDirectory(const WideString& directory) { gExtractionDirectory = directory; }

WideString ExtractionDirectory() { return gExtractionDirectory; }

uint32_t SetPayloadProgramWaitLimit(uint32_t limitMs) {
  const uint32_t previous = gWaitLimitMs;
  gWaitLimitMs = limitMs;
  return previous;
}

bool RunPayloadProgram(const WideString& application, const WideString& options, bool wait) {
  if (gExtractionDirectory.IsNull() || !StaysInsideFolder(application.Data())) return false;
  WideString destination = gExtractionDirectory;
  destination.Append(u"\\");
  destination.Append(application.Data());
  if (!ExtractEntryToFile(destination, application.Data(), nullptr)) return false;
  // Quoted, so that an extraction directory with blanks still names one program.
  const WideString commandLine = QuotedCommandLine(destination, options);
  ProcessHandle process;
  if (!StartProgram(destination, commandLine, &process)) return false;
  if (!wait) return true;
  return WaitForProgram(process, gWaitLimitMs);
}
