// The interactive run's pieces with the real engine: registering the object with the script
// host, accepting packed payloads (sound, damaged, missing), the window stage with markups that
// close at once, fail to load or begin the uninstall from their load script, and the choice of
// the executing run by the command line.
#include <windows.h>

#include "foundation/exit_codes.h"
#include "runtime/engine_objects.h"
#include "uninstall/quiet_uninstall.h"
#include "uninstall/relaunch.h"
#include "uninstall/uninstall_window.h"
#include "uninstall/uninstaller_methods.h"
#include "uninstall/uninstaller_payload.h"
#include "uninstall/uninstaller_startup.h"
#include "support/window_refusal.h"
#include "unit_support.h"

namespace {

constexpr const char kLog[] = R"(<?xml version="1.0"?>
<UninstallLog>
  <packages><package name="Player" ID="player"><file path="C:\auralis_unit\player.exe"/></package></packages>
  <files/>
</UninstallLog>
)";

const char kCloseAtOnce[] = R"(<markup><window name="uninstall" title="Uninstall">
  <onload>window.Close()</onload></window></markup>)";

// Selects every listed package and begins; the window stays only when that fails.
const char kBeginAtOnce[] = R"(<markup><window name="uninstall" title="Uninstall">
  <onload><![CDATA[
    local ids = uninstaller.GetPackageIDList() or {}
    for i = 1, #ids do uninstaller.PrepareToUninstall(ids[i]) end
    if not pcall(uninstaller.BeginUninstall) then window.Close() end
  ]]></onload></window></markup>)";

class UninstallerStartup : public UninstallerUnitTest {
 protected:
  void TearDown() override {
    RelaunchCommandLine().Release();
    UninstallerUnitTest::TearDown();
  }
  IScriptHost* Host() {
    void* made = nullptr;
    return CreateEngineObject(kScriptHostClass, kScriptHostInterface, &made) == 0
               ? static_cast<IScriptHost*>(made)
               : nullptr;
  }
  WideString Packed(const std::string& markup) {
    return PackUninstaller(u"uninstall.exe", {{"uninstall.oml", markup}, {"uninstall.psd", "8BPS"}});
  }
};

TEST_F(UninstallerStartup, TheRegisteredObjectAnswersItsFourMethodsByName) {
  UninstallerScriptObject* object = NewObject();
  WriteScratch(u"log.xml", kLog);
  ASSERT_TRUE(RegisterUninstallerScriptObject(object));
  IScriptHost* host = Host();
  ASSERT_TRUE(host);
  IScriptValue* result = nullptr;
  ASSERT_EQ(host->CallMethod(u"uninstaller", u"GetPackageList", nullptr, &result), 0);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Count(), 1);
  result->Release();
  ASSERT_EQ(host->CallMethod(u"uninstaller", u"GetPackageIDList", nullptr, &result), 0);
  ASSERT_TRUE(result);
  IScriptValue* first = result->Item(0);
  WideString id;
  ASSERT_TRUE(first && first->GetText(&id));
  EXPECT_EQ(Text(id), "player");
  first->Release();
  result->Release();

  void* made = nullptr;
  ASSERT_EQ(CreateEngineObject(kScriptHostClass, kArgumentListInterface, &made), 0);
  IArgumentList* arguments = static_cast<IArgumentList*>(made);
  arguments->AppendText(u"player");
  result = nullptr;
  EXPECT_EQ(host->CallMethod(u"uninstaller", u"PrepareToUninstall", arguments, &result), 0);
  if (result) result->Release();
  EXPECT_EQ(host->CallMethod(u"uninstaller", u"PrepareToUninstall", nullptr, &result),
            kUninstallerBadCall);
  arguments->Release();
  ASSERT_EQ(object->selectedIds.Count(), 1);
  EXPECT_EQ(Text(object->selectedIds[0]), "player");
  EXPECT_EQ(host->CallMethod(u"uninstaller", u"Uninstall", nullptr, &result), -1);
  host->Release();
}

TEST_F(UninstallerStartup, OnlyASoundPayloadIsAccepted) {
  const WideString sound = Packed(kCloseAtOnce);
  ASSERT_FALSE(sound.IsNull());
  UninstallerScriptObject* object = NewObject();
  ASSERT_TRUE(AcceptUninstallerPayload(object, sound));
  ASSERT_TRUE(object->archive);
  ArchiveEntryInfo info{};
  EXPECT_TRUE(object->archive->GetEntryInfo("uninstall.oml", &info));
  EXPECT_TRUE(object->archive->GetEntryInfo("uninstall.psd", &info));
  object->ReleaseRunObjects();
  EXPECT_FALSE(object->archive || object->payload || object->image);

  // One flipped byte in the middle of the payload, the stub without any payload, no file.
  std::string bytes = ReadWholeFile(sound);
  bytes[4096 + (bytes.size() - 4096 - 24) / 2] ^= 0x01;
  const WideString damaged = WriteScratch(u"damaged.exe", bytes);
  const WideString bare = WriteScratch(u"bare.exe", std::string(8192, 'M'));
  for (const WideString& path : {damaged, bare, Path(u"missing.exe")}) {
    UninstallerScriptObject* refused = NewObject();
    EXPECT_FALSE(AcceptUninstallerPayload(refused, path)) << Text(path);
    EXPECT_FALSE(refused->archive) << Text(path);
    refused->ReleaseRunObjects();
  }
}

// The quiet run checks the payload as the window run does: a damaged, bare or missing file gets
// the damaged-file message and no plan; a sound one plans every package of the log.
TEST_F(UninstallerStartup, AQuietRunPlansOnlyWithASoundPayload) {
  WriteScratch(u"log.xml", kLog);
  const WideString sound = Packed(kCloseAtOnce);
  ASSERT_FALSE(sound.IsNull());
  std::string bytes = ReadWholeFile(sound);
  bytes[4096 + (bytes.size() - 4096 - 24) / 2] ^= 0x01;
  const WideString damaged = WriteScratch(u"damaged.exe", bytes);
  const WideString bare = WriteScratch(u"bare.exe", std::string(8192, 'M'));
  for (const WideString& path : {damaged, bare, Path(u"missing.exe")}) {
    Boxes().clear();
    UninstallerScriptObject* object = NewObject();
    EXPECT_EQ(RunQuietUninstall(object, path), kExitPayloadRefused) << Text(path);
    ASSERT_EQ(Boxes().size(), 1u) << Text(path);
    EXPECT_EQ(Boxes()[0].caption, "Fatal Error...");
    EXPECT_EQ(Boxes()[0].text, "This file has been damaged and will not work!");
    EXPECT_EQ(ReadWholeFile(object->planPath), "<missing>") << Text(path);
    EXPECT_TRUE(RelaunchCommandLine().IsNull());
    EXPECT_FALSE(object->archive || object->payload || object->image);
  }

  Boxes().clear();
  UninstallerScriptObject* object = NewObject();
  EXPECT_EQ(RunQuietUninstall(object, sound), kExitSuccess);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(object->selectedIds.Count(), 1);
  // The plan is UTF-16 text.
  const std::string player("p\0l\0a\0y\0e\0r\0.\0e\0x\0e\0", 20);
  EXPECT_NE(ReadWholeFile(object->planPath).find(player), std::string::npos);
  EXPECT_FALSE(RelaunchCommandLine().IsNull());
  EXPECT_FALSE(object->archive || object->payload || object->image);
}

TEST_F(UninstallerStartup, TheWindowStageReportsADamagedFileAndABadMarkup) {
  std::string bytes = ReadWholeFile(Packed(kCloseAtOnce));
  bytes[bytes.size() - 30] ^= 0x01;
  const WideString damaged = WriteScratch(u"damaged.exe", bytes);
  EXPECT_EQ(RunUninstallWindow(NewObject(), damaged), kExitPayloadRefused);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Fatal Error...");
  EXPECT_EQ(Boxes()[0].text, "This file has been damaged and will not work!");

  Boxes().clear();
  UninstallerScriptObject* object = NewObject();
  EXPECT_EQ(RunUninstallWindow(object, Packed("<markup><window name=\"uninstall\"><slider/></window></markup>")),
            kExitFatal);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error!");
  EXPECT_NE(Boxes()[0].text.find("uninstall.oml"), std::string::npos) << Boxes()[0].text;
  EXPECT_FALSE(object->archive || object->window || object->image);
}

TEST_F(UninstallerStartup, AWindowClosedWithoutBeginningLeavesNoRelaunch) {
  UninstallerScriptObject* object = NewObject();
  WriteScratch(u"log.xml", kLog);
  EXPECT_EQ(RunUninstallWindow(object, Packed(kCloseAtOnce)), kExitCancelled);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(RelaunchCommandLine().IsNull());
  EXPECT_EQ(ReadWholeFile(object->planPath), "<missing>");
  EXPECT_FALSE(object->archive || object->window || object->image || object->payload);
}

TEST_F(UninstallerStartup, BeginningFromTheLoadScriptClosesTheWindowAndSetsTheRelaunch) {
  UninstallerScriptObject* object = NewObject();
  WriteScratch(u"log.xml", kLog);
  RunUninstallWindow(object, Packed(kBeginAtOnce));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(object->selectedIds.Count(), 1);
  EXPECT_FALSE(RelaunchCommandLine().IsNull());
  EXPECT_NE(ReadWholeFile(object->planPath), "<missing>");
  EXPECT_FALSE(object->window);
}

// A window the system cannot make (no display driver) ends the window stage as a failure, with
// everything of the run released and no relaunch, as often as it happens.
TEST_F(UninstallerStartup, AWindowTheSystemRefusesEndsTheStageAsAFailure) {
  WriteScratch(u"log.xml", kLog);
  const WideString packed = Packed(kCloseAtOnce);
  WindowCreationRefusal refusal;
  ASSERT_TRUE(refusal.Active());
  for (int i = 0; i < 5; ++i) {
    UninstallerScriptObject* object = NewObject();
    EXPECT_EQ(RunUninstallWindow(object, packed), kExitFatal) << "run " << i;
    EXPECT_FALSE(object->archive || object->window || object->image || object->payload);
  }
  EXPECT_EQ(refusal.Refused(), 5);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(RelaunchCommandLine().IsNull());
}

TEST_F(UninstallerStartup, MoreThanOneTokenIsTheExecutingRun) {
  // A missing plan: the executing run does nothing, shows nothing and ends with a fatal error,
  // whatever the first token; an unquoted path with a blank splits into two tokens.
  const std::u16string missing = u"\"" + std::u16string(reinterpret_cast<const char16_t*>(
                                             Path(u"no-plan.txt").Data())) + u"\"";
  for (const std::u16string& line :
       {u"\"C:\\Auralis2\\uninstall.exe\" " + missing, std::u16string(u"C:\\Program Files\\uninstall.exe")}) {
    EXPECT_EQ(RunUninstaller(WideString(line.c_str())), kExitFatal);
  }
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
