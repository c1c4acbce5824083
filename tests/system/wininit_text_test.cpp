// The texts that schedule work for the next start of a 9x system: the wininit.ini edit that
// deletes a file (other entries and sections must survive it byte for byte), and the RunOnce
// command that then removes its folder.
#include <gtest/gtest.h>

#include <string>

#include "system/restart_folder_removal.h"
#include "system/wininit_removal.h"
#include "support/text.h"

namespace {

TEST(WininitWithRemoval, AddsTheEntryToTheRenameSectionAndKeepsTheRest) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[rename]\r\nNUL=C:\\A\\U.EXE\r\n"},
      {"[other]\r\nx=1", "[other]\r\nx=1\r\n[rename]\r\nNUL=C:\\A\\U.EXE\r\n"},
      {"[Rename]\r\nNUL=C:\\OLD.DLL\r\n", "[Rename]\r\nNUL=C:\\OLD.DLL\r\nNUL=C:\\A\\U.EXE\r\n"},
      {"[rename]\r\nC:\\NEW=C:\\TMP\r\n[after]\r\ny=2\r\n",
       "[rename]\r\nC:\\NEW=C:\\TMP\r\nNUL=C:\\A\\U.EXE\r\n[after]\r\ny=2\r\n"},
      {" [RENAME] \nNUL=C:\\OLD", " [RENAME] \nNUL=C:\\OLD\r\nNUL=C:\\A\\U.EXE\r\n"},
      {"[renamed]\r\n", "[renamed]\r\n[rename]\r\nNUL=C:\\A\\U.EXE\r\n"},
  };
  for (const Case& c : cases) {
    const std::string before(c.before);
    const NarrowString after = WininitWithRemoval(before.data(), static_cast<uint32_t>(before.size()),
                                                  NarrowString("C:\\A\\U.EXE"));
    EXPECT_EQ(std::string(after.Data(), after.Length()), c.after) << "before: " << c.before;
  }
}

TEST(FolderRemovalCommand, QuotesOnlyWhatHoldsABlank) {
  struct Case {
    const char16_t* interpreter;
    const char16_t* directory;
    const char* command;
  } cases[] = {
      {u"C:\\WINDOWS\\COMMAND.COM", u"C:\\PROGRA~1\\AURALIS2",
       "C:\\WINDOWS\\COMMAND.COM /c rd C:\\PROGRA~1\\AURALIS2"},
      // A volume without short names leaves the long path, which the interpreter needs quoted.
      {u"C:\\WINDOWS\\COMMAND.COM", u"D:\\Program Files\\Auralis2",
       "C:\\WINDOWS\\COMMAND.COM /c rd \"D:\\Program Files\\Auralis2\""},
      {u"C:\\My Tools\\COMMAND.COM", u"C:\\A", "\"C:\\My Tools\\COMMAND.COM\" /c rd C:\\A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(FolderRemovalCommand(WideString(c.interpreter), WideString(c.directory))), c.command);
  EXPECT_EQ(Text(FolderRemovalEntryName(WideString(u"C:\\PROGRA~1\\AURALIS2"))),
            "Auralis2 Uninstall: remove C:\\PROGRA~1\\AURALIS2");
}

}  // namespace
