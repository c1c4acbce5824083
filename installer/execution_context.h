// What one run of ExecutePackage works on: the package element, where its changes are
// recorded, the configuration it resolves includes in, the chosen sub-packages, the progress
// callback and the table of effects through which it changes the machine.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "installer/config_package_index.h"
#include "installer/install_effects.h"
#include "installer/known_folders.h"
#include "log/uninstall_log.h"
#include "runtime/engine_interfaces.h"

// Receives a progress value between 0.0 and 1.0: the share of the current list of
// "runprocess" or "file" elements that is done.
typedef void (*ProgressCallback)(double value);

// The configuration packages being executed, innermost first: each link names a package by
// its index among the "package" children of the configuration root. An include of a package
// already on the chain is skipped, so include cycles end.
struct ExecutionChain {
  int32_t packageIndex;
  const ExecutionChain* outer;
};

// The elements are borrowed: the caller keeps them alive for the call.
struct ExecutionContext {
  IXmlElement* package = nullptr;            // the "package" or "subpackage" element to carry out
  bool nested = false;                       // false for a top-level package
  IXmlElement* packageRecord = nullptr;      // nested: the log's package record, or null (no log)
  IXmlElement* sharedList = nullptr;         // nested: the log's "files" element, or null
  IXmlElement* configurationRoot = nullptr;  // "InstallerConfig", where includes are found
  const NarrowStringList* subPackages = nullptr;  // sub-packages to install; null when nested
  ProgressCallback progress = nullptr;       // may be null
  int32_t packageIndex = -1;                 // index of package among the root's "package"
                                             // children; -1 for a sub-package
  const ExecutionChain* chain = nullptr;     // the packages being executed further up
  // The top-level package's open log, saved after every registry change and after the kinds
  // that place files, so a process ended mid-package leaves those changes recorded; may be null.
  UninstallLog* log = nullptr;
  // Everything that changes the machine; must be set (SystemInstallEffects in the programs).
  const InstallEffects* effects = nullptr;
  // The folders the top-level package's files have found or made; may be null.
  KnownFolders* folders = nullptr;
  // The configuration's packages by "ID" and "name", for the includes; may be null.
  ConfigPackageIndex* configPackages = nullptr;
  // Top-level: the install run's log, kept open and locked from one top-level package to the
  // next (each package checkpoints it, EndRunLog saves it), so that a run of many packages
  // loads and writes the whole log once; null: the package opens and saves its own.
  UninstallLog* runLog = nullptr;
};

// The indexes of the open log's "file" records and shared "file" entries, for the log
// functions that take one; null without a log (the functions then search the lists).
inline RecordIndex* FileRecordIndexFor(const ExecutionContext& context) {
  return context.log && context.packageRecord &&
                 context.packageRecord == context.log->packageRecord
             ? &context.log->fileRecords
             : nullptr;
}
inline RecordIndex* SharedFileIndexFor(const ExecutionContext& context) {
  return context.log && context.sharedList && context.sharedList == context.log->sharedList
             ? &context.log->sharedFiles
             : nullptr;
}

// The call that checkpoints the context's log once a change's records are in it and before the
// machine changes; an empty call without a log or a package record.
inline LogSaveCall LogSaveCallFor(const ExecutionContext& context) {
  return LogCheckpointCall(context.packageRecord ? context.log : nullptr);
}
