// `mkinstaller check`: finds, before anything is packed, the mistakes in a payload folder that
// would otherwise show on the user's machine. An installer's folder (ZIP format) must hold the
// configuration "index", the install markup "install_gui_oml" and the engine's six libraries;
// an uninstaller's (engine format) its markup "uninstall.oml". See docs/authoring.md.
#pragma once

#include <filesystem>
#include <string>

#include "tools/check_report.h"
#include "tools/payload_format.h"

// Checks dir as the payload of format and adds every problem to *report. Returns false with a
// one-line reason in *error when dir cannot be listed at all (missing, not a directory, empty).
bool CheckPayloadFolder(const std::filesystem::path& dir, PayloadFormat format,
                        CheckReport* report, std::string* error);
