// The uninstaller's own payload: an archive of the engine's format ("uninstall.oml" and
// "uninstall.psd") behind its executable, verified like the installer's and handed whole to
// the engine's archive object.
#pragma once

#include "foundation/strings.h"
#include "uninstall/uninstaller_script_object.h"

// Reads the running executable (programPath null) or the file at programPath into memory,
// verifies the trailer and the checksum and opens the engine archive over the payload (no
// copy). Returns true when the module image, the payload stream and the archive exist in
// object; on false whatever was made is kept in object for ReleaseRunObjects.
bool OpenUninstallerPayload(UninstallerScriptObject* object,
                            const WideString& programPath = WideString());

// OpenUninstallerPayload, then registers object with the script host, for the window's
// script. Returns true when the payload opened and the registration succeeded; on false
// whatever was made is kept in object for ReleaseRunObjects.
bool AcceptUninstallerPayload(UninstallerScriptObject* object,
                              const WideString& programPath = WideString());
