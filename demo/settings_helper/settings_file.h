// The player's per-user settings file, which setup fills with defaults on a first install.
#pragma once

#include <string>

// The settings file of the current user: the application data folder, "\Auralis2\settings.ini".
// Empty when the shell knows no application data folder.
std::string SettingsFilePath();

// Writes the default settings to path unless a file is already there (a user's own settings
// survive a reinstall). The folder must exist. Returns true when the file is there afterwards.
bool WriteDefaultSettings(const std::string& path);
