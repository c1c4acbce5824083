#include "uninstall/engine_copy.h"

#include "runtime/runtime_loader.h"
#include "system/environment.h"
#include "system/file_operations.h"
#include "system/paths.h"
#include "system/private_directory.h"
#include "system/temp_directory.h"
#include "uninstall/engine_location.h"

namespace {

constexpr WideChar kRuntimeFile[] = u"ixa.dll";

// Deletes the copy and its folder; true when the folder is gone.
bool DeleteCopy(const WideString& folder) {
  DeleteOneFile(JoinPath(folder, WideString(kRuntimeFile)));
  return RemoveEmptyDirectory(folder);
}

// A new private folder of the temporary directory under a name nobody can prepare, so that
// no other account can put its own runtime where this elevated run loads it; true with
// *folder set.
bool MakeCopyFolder(WideString* folder) {
  WideString temporary;
  return ReadTempDirectory(&temporary) &&
         CreateRandomPrivateDirectory(temporary, WideString(u"orrery_uninstall~"), folder);
}

}  // namespace

bool BindEngineCopy(const WideString& programPath, WideString* folder) {
  const EngineLocation engine = LocateInstalledEngine(ProductDirectoryOf(programPath));
  if (engine.runtimeDirectory.Length() == 0) return false;
  const WideString source = JoinPath(engine.runtimeDirectory, WideString(kRuntimeFile));
  WideString made;
  if (!MakeCopyFolder(&made)) return false;
  const WideString copy = JoinPath(made, WideString(kRuntimeFile));
  // The interactive run left IXA_SHARED_PATH naming the product's copy, which the plan deletes.
  if (CopyFileReplacing(source, copy) && SetEnvironmentText(u"IXA_SHARED_PATH", copy.Data()) &&
      BindRuntime(nullptr, made.Data())) {
    *folder = made;
    return true;
  }
  // Not bound by this call (a runtime bound already stays as it is).
  DeleteCopy(made);
  return false;
}

void ReleaseEngineCopy(const WideString& folder) {
  if (folder.Length() == 0) return;
  UnbindRuntime();
  DeleteCopy(folder);
}
