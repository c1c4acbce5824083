// The check of an install configuration (the entry "index") against the table of what the
// installer reads (installer/config_schema.h): parsing, unknown elements and attributes,
// payload entries that a "file", "font" or "runprocess" names, registry roots, includes and
// their cycles, package IDs and variable references.
#pragma once

#include "tools/check_report.h"
#include "tools/payload_folder.h"

// Checks the folder's configuration entry, which the folder must have, and marks the entries it
// names as used. Returns false when it could not be read or parsed (what it uses is then
// unknown).
bool CheckConfigEntry(PayloadFolder* folder, CheckReport* report);
