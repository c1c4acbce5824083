#include "tools/payload_check.h"

#include <vector>

#include "installer/config_schema.h"
#include "tools/config_check.h"
#include "tools/markup_check.h"
#include "tools/pack_entries.h"
#include "tools/payload_folder.h"

namespace {

// True when the folder has the entry (it then counts as used); an error naming what it is for
// otherwise.
bool Require(PayloadFolder* folder, const std::string& entry, const std::string& what,
             CheckReport* report) {
  if (UseEntry(folder, entry)) return true;
  AddCheckError(report, EntryFileName(*folder, entry), 0,
                "the payload has no \"" + entry + "\" (" + what + ")");
  return false;
}

// Each returns true when every entry that names others was read, so that what is left unused
// is known.
bool CheckInstallerFolder(PayloadFolder* folder, CheckReport* report) {
  const bool config = Require(folder, kConfigEntryName, "the configuration", report) &&
                      CheckConfigEntry(folder, report);
  const bool markup =
      Require(folder, kInstallMarkupEntryName, "the install markup", report) &&
      CheckMarkupEntry(folder, kInstallMarkupEntryName, kInstallWindowName, report);
  const char* const* engine = nullptr;
  const uint32_t count = EngineEntryNames(&engine);
  for (uint32_t i = 0; i < count; ++i) Require(folder, engine[i], "a library of the engine", report);
  return config && markup;
}

bool CheckUninstallerFolder(PayloadFolder* folder, CheckReport* report) {
  return Require(folder, kUninstallMarkupEntryName, "the uninstall markup", report) &&
         CheckMarkupEntry(folder, kUninstallMarkupEntryName, kUninstallWindowName, report);
}

}  // namespace

bool CheckPayloadFolder(const std::filesystem::path& dir, PayloadFormat format,
                        CheckReport* report, std::string* error) {
  std::vector<PackEntry> entries;
  if (!CollectPackEntries(dir, &entries, error)) return false;
  PayloadFolder folder;
  folder.dir = dir;
  for (const PackEntry& entry : entries) folder.entries[entry.name] = entry.source;
  const bool complete = format == PayloadFormat::kZip ? CheckInstallerFolder(&folder, report)
                                                     : CheckUninstallerFolder(&folder, report);
  if (!complete) return true;
  for (const auto& entry : folder.entries)
    if (folder.used.count(entry.first) == 0)
      AddCheckWarning(report, entry.second.u8string(), 0,
                      "nothing uses this payload file: it is packed for nothing");
  return true;
}
