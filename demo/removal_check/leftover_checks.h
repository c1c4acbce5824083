// The checks after an uninstall, one group per kind of change that setup made, each printing
// what it found. What setup made comes from the configuration ("index") and from a copy of
// the uninstall log taken before the uninstall.
#pragma once

#include <string>
#include <vector>

#include "backup_snapshot.h"
#include "expected_install.h"
#include "folder_variables.h"
#include "leftover_report.h"
#include "pugixml.hpp"

struct RestoredValue {
  std::wstring root, key, text;  // the default value of root\key must read text
};

struct LeftoverContext {
  const ExpectedInstall* expected;
  const FolderVariables* folders;
  std::wstring instdir;
  const pugi::xml_node* installedLog;        // "UninstallLog" of the log copy; may be empty
  const std::vector<BackedUpValue>* backups;  // what the backup keys held before the uninstall
  std::vector<RestoredValue> restored;
  LeftoverReport* report;
};

// The registry keys setup writes, and so the places of its backup keys: every key of a
// registry entry and every key of a file type.
struct RegistryKey {
  std::wstring root, path;
};
std::vector<RegistryKey> WrittenKeys(const ExpectedInstall& expected);

// Files, fonts and shortcuts gone; the install folder, the folders setup made and every folder
// and file the log recorded gone.
void CheckFilesGone(const LeftoverContext& context);
void CheckFoldersGone(const LeftoverContext& context);
// Keys and values gone or, where setup replaced a value, the old one back; no backup key left.
void CheckRegistryGone(const LeftoverContext& context);
void CheckFileTypesGone(const LeftoverContext& context);
void CheckBackupsRestored(const LeftoverContext& context);
// The uninstall log names no package of the product and no file it shared; the uninstaller's
// working files are gone and no removal of the product waits for a restart.
void CheckLogClean(const LeftoverContext& context);
