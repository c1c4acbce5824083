// Installing the top-level packages of a configuration already loaded: one package with its
// chosen sub-packages, or every package meant for a full install, through a table of effects.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "installer/execution_context.h"
#include "installer/install_effects.h"
#include "runtime/engine_interfaces.h"

// Sets ComponentDirectory() for package (the "package" child of root at index, borrowed) and
// executes it as a top-level package with subPackages ("all" first, in any case: every
// sub-package). configPackages (may be null: the package makes its own) finds the packages
// its includes name; one index serves every package of the same configuration. No result.
// runLog (may be null) is the run's log that the package goes on in (ExecutionContext::runLog).
void InstallTopLevelPackage(IXmlElement* root, IXmlElement* package, int32_t index,
                            const NarrowStringList& subPackages, ProgressCallback progress,
                            const InstallEffects& effects,
                            ConfigPackageIndex* configPackages = nullptr,
                            UninstallLog* runLog = nullptr);

// Executes, in document order, every package of root ("InstallerConfig", borrowed) whose
// "include_in_all" is true (the default) as a top-level package with all its sub-packages, in
// one log kept open for the whole run. No result.
void InstallAllPackages(IXmlElement* root, ProgressCallback progress,
                        const InstallEffects& effects);
