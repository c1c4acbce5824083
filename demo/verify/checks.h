// The checks of an installation, one group per kind of change, each printing its findings.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "expected_install.h"
#include "folder_variables.h"
#include "install_log.h"
#include "report.h"

struct CheckContext {
  const ExpectedInstall* expected;
  const FolderVariables* folders;
  std::wstring payloadDir;                 // the payload directory, to compare file sizes
  std::set<std::wstring> optionalEntries;  // payload entries not built yet: their files may be missing
  Report* report;
};

// Installed files and fonts (present, with the payload entry's size), shortcuts (present,
// pointing at their target), made directories, deleted files.
void CheckFiles(const CheckContext& context);
void CheckLinks(const CheckContext& context);
void CheckDirectories(const CheckContext& context);
// Files that a program run by setup must have made (paths with variables).
void CheckMadeFiles(const CheckContext& context, const std::vector<std::wstring>& paths);
// Registry values and file types as the configuration gives them.
void CheckRegistry(const CheckContext& context);
void CheckFileTypes(const CheckContext& context);
// Lists the "\OrreryUIPrev" backups beside every key written; each "root\path=value" of
// required must be among them (the default value of the key).
void CheckBackups(const CheckContext& context, const std::vector<std::wstring>& required);
// The uninstall log holds every package with its records.
void CheckLog(const CheckContext& context, const InstallLog& log);
