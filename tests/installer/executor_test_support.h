// Shared by the executor tests (the engine is bound once per test program with
// support/engine_binding.h's EngineEnvironment): a payload packed from a configuration text and
// entries, a scratch directory reachable as the path variable "s", the machine's uninstall log
// kept aside during each test, and readers that turn the log into short lines for comparisons.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"
#include "support/engine_binding.h"
#include "support/scratch_directory.h"

// One payload entry: name and bytes.
typedef std::pair<std::string, std::string> Entry;

// What the progress callback and the message box hook received during a test.
extern std::vector<double> gProgress;
extern std::vector<std::string> gMessages;  // "caption|text"
void RecordProgress(double value);

class ExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces "@S@" in text by the scratch directory.
  std::string Scratch(const std::string& text) const;
  std::wstring At(const std::wstring& relative) const { return scratch_.At(relative); }
  // Packs "index" (text after Scratch) and the entries into an installer and accepts it as the
  // payload; a null index leaves the entry out.
  void Pack(const char* index, const std::vector<Entry>& entries = {});

  // The children of the log's "package" record with that ID, one line each:
  // "<name> <path relative to the scratch directory as $>" plus " confirm=..." for "mkdir",
  // " IxaRegister=..." and " ixa_dir=<path as above>" when present. Empty when the log or record is missing.
  std::vector<std::string> Records(const char* id) const;
  // The shared "files" entries: "<path as above> <RefCount>".
  std::vector<std::string> Shared() const;
  // The number of "package" records, -1 without a readable log.
  int PackageCount() const;
  // The log file's bytes ("<missing>" when absent).
  std::string LogBytes() const;
  void WriteLog(const std::string& bytes) const;

  ScratchDirectory scratch_;

 private:
  IXmlDocument* LoadLog() const;
  std::string Relative(const WideString& path) const;

  std::wstring logPath_;
  std::string savedLog_;
  WideString savedDirectory_;
};

// A copy of the engine library "conduit.dll" (a real component), empty when missing.
std::string ComponentLibraryBytes();
// The child program built beside the tests, empty when missing.
std::string ChildProgramBytes();
