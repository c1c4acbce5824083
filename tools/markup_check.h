// The check of a window markup entry (the language of engine/README.md): that it parses as the
// engine parses it, that it has the window the program opens, and that every image it names is
// in the payload.
#pragma once

#include <string>

#include "tools/check_report.h"
#include "tools/payload_folder.h"

// Checks the entry, which the folder must have, and marks the images it names as used. Returns
// false when the entry could not be read or parsed (what it uses is then unknown).
bool CheckMarkupEntry(PayloadFolder* folder, const std::string& entry, const std::string& window,
                      CheckReport* report);
