#include "uninstall/engine_location.h"

#include "system/paths.h"

namespace {

// The subfolder of the product directory that holds the engine, if the product has one; the
// text is joined as it stands, with "/" after the product directory.
constexpr const WideChar* kEngineFolder = u"/orrery";

// Returns the first of productDirectory + "/orrery" and productDirectory that holds file (a
// name with its leading "/"), or an empty string.
WideString DirectoryHolding(const WideString& productDirectory, const WideChar* file) {
  WideString folder = productDirectory;
  folder.Append(kEngineFolder);
  WideString candidate = folder;
  candidate.Append(file);
  if (PathExists(candidate)) return folder;
  candidate = productDirectory;
  candidate.Append(file);
  if (PathExists(candidate)) return productDirectory;
  return WideString(u"");
}

}  // namespace

WideString ProductDirectoryOf(const WideString& programPath) {
  const uint32_t length = programPath.Length();
  for (uint32_t i = length; i > 0; --i) {
    const WideChar c = programPath.Data()[i - 1];
    if (c == u'\\' || c == u'/') return WideString(programPath.Data(), static_cast<int>(i - 1));
  }
  return WideString(length ? u"." : u"");
}

EngineLocation LocateInstalledEngine(const WideString& productDirectory) {
  EngineLocation location;
  if (productDirectory.Length() == 0) {
    location.configurationDirectory.Assign(u"");
    location.runtimeDirectory.Assign(u"");
    return location;
  }
  location.runtimeDirectory = DirectoryHolding(productDirectory, u"/ixa.dll");
  location.configurationDirectory = DirectoryHolding(productDirectory, u"/ixalib.conf");
  return location;
}
