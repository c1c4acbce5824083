// The whole uninstall in-process, planning and then executing, on scratch files and logs: what
// the executing run leaves in the log when items stay behind or another install changed the
// log while the plan waited.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "plan_generation_support.h"
#include "plan_test_support.h"
#include "support/box_capture.h"
#include "uninstall/plan_runner.h"
#include "uninstall/plan_writer.h"

namespace {

::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);


class LogUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    log_ = scratch_.At(L"OrreryUninstall.xml");
    working_ = scratch_.At(L"NewOrreryUI.xml");
    plan_ = scratch_.At(L"UIActions.txt");
    product_ = scratch_.At(L"P");
    ASSERT_TRUE(MakeDirectory(product_));
  }

  // Plans the removal of ids from the log, then carries the plan out; returns ExecutePlan's
  // result. between runs after the plan is written, as another program could.
  template <typename Between>
  int Uninstall(std::initializer_list<const char16_t*> ids, Between between) {
    StringList selected;
    for (const char16_t* id : ids) selected.Add(WideString(id));
    WideString relaunch;
    EXPECT_EQ(GeneratePlan(selected, nullptr, &relaunch, Wide(log_), Wide(working_), Wide(plan_)), 0);
    between();
    StringList tokens;
    tokens.Add(WideString(u"uninstall.exe"));
    tokens.Add(Wide(plan_));
    return ExecutePlan(tokens, Wide(log_), Wide(working_), Wide(plan_));
  }
  int Uninstall(std::initializer_list<const char16_t*> ids) {
    return Uninstall(ids, [] {});
  }

  // The log's "packages" and "files" lists, loaded afresh.
  void ReadLog() {
    packages_.Reset();
    files_.Reset();
    document_.Reset(DocumentAt(log_));
    ASSERT_TRUE(document_) << ReadWholeFile(log_);
    packages_.Reset(LogList(document_.get(), "packages"));
    files_.Reset(LogList(document_.get(), "files"));
    ASSERT_TRUE(packages_ && files_);
  }

  ScratchDirectory scratch_;
  BoxCapture boxes_;
  std::wstring log_, working_, plan_, product_;
  Held<IXmlDocument> document_;
  Held<IXmlElement> packages_, files_;
};

TEST_F(LogUpdate, ASecondRunRemovesWhatTheFirstCouldNot) {
  const std::wstring inUse = product_ + L"\\in use.exe";
  const std::wstring readOnly = product_ + L"\\read only.txt";
  const std::wstring plain = product_ + L"\\plain.txt";
  ASSERT_TRUE(MakeFile(inUse));
  ASSERT_TRUE(MakeFile(readOnly, FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(MakeFile(plain));
  ASSERT_TRUE(WriteWholeFile(
      log_, "<UninstallLog><packages><package name=\"P\" ID=\"p\">"
            "<file path=\"" + Text(inUse) + "\"/><file path=\"" + Text(readOnly) + "\"/>"
            "<file path=\"" + Text(plain) + "\"/><dir path=\"" + Text(product_) + "\"/>"
            "</package><package name=\"Q\" ID=\"q\"/></packages><files/></UninstallLog>"));
  HANDLE held = CreateFileW(inUse.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  EXPECT_EQ(Uninstall({u"p"}), kExitFatal);
  CloseHandle(held);
  EXPECT_FALSE(Exists(plain));
  EXPECT_FALSE(Exists(working_)) << "the log was updated, the stale copy goes";
  ReadLog();
  ASSERT_EQ(packages_->CountChildren("package"), 2) << "p stays for what stayed";
  const Held<IXmlElement> p(packages_->GetChild("package", 0));
  EXPECT_EQ(ChildAttribute(packages_.get(), "package", 0, "ID"), "p");
  EXPECT_EQ(p->CountChildren("file"), 2);
  EXPECT_EQ(ChildAttribute(p.get(), "file", 0, "path"), Text(inUse));
  EXPECT_EQ(ChildAttribute(p.get(), "file", 1, "path"), Text(readOnly));
  EXPECT_EQ(p->CountChildren("dir"), 1);

  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(Uninstall({u"p"}), kExitSuccess);
  EXPECT_FALSE(Exists(inUse));
  EXPECT_FALSE(Exists(readOnly));
  EXPECT_FALSE(Exists(product_));
  ReadLog();
  ASSERT_EQ(packages_->CountChildren("package"), 1);
  EXPECT_EQ(ChildAttribute(packages_.get(), "package", 0, "ID"), "q");
}

TEST_F(LogUpdate, RecordsAnotherInstallAddedWhileThePlanWaitedStay) {
  const std::wstring own = product_ + L"\\p.exe";
  const std::wstring shared = product_ + L"\\shared.dll";
  ASSERT_TRUE(MakeFile(own));
  ASSERT_TRUE(MakeFile(shared));
  const std::string p = "<package name=\"P\" ID=\"p\"><file path=\"" + Text(own) +
                        "\"/><file path=\"" + Text(shared) + "\"/></package>";
  const std::string r = "<package name=\"R\" ID=\"r\"><file path=\"" + Text(shared) + "\"/></package>";
  const std::string q = "<package name=\"Q\" ID=\"q\"><file path=\"" + Text(shared) + "\"/></package>";
  auto log = [&](const std::string& packages, int count) {
    return "<UninstallLog><packages>" + packages + "</packages><files><file path=\"" +
           Text(shared) + "\" RefCount=\"" + std::to_string(count) + "\"/></files></UninstallLog>";
  };
  ASSERT_TRUE(WriteWholeFile(log_, log(p + r, 2)));

  // While the plan waits, q installs the shared file too and records it.
  EXPECT_EQ(Uninstall({u"p"}, [&] { ASSERT_TRUE(WriteWholeFile(log_, log(p + r + q, 3))); }),
            kExitSuccess);
  EXPECT_FALSE(Exists(own));
  EXPECT_TRUE(Exists(shared));
  ReadLog();
  ASSERT_EQ(packages_->CountChildren("package"), 2);
  EXPECT_EQ(ChildAttribute(packages_.get(), "package", 0, "ID"), "r");
  EXPECT_EQ(ChildAttribute(packages_.get(), "package", 1, "ID"), "q") << "q's records stay";
  EXPECT_EQ(ChildAttribute(files_.get(), "file", 0, "RefCount"), "2") << "r and q hold it";
  EXPECT_FALSE(Exists(log_ + L".old"));
  EXPECT_FALSE(Exists(scratch_.At(L"OrreryUninstall.tmp")));

  // So r's uninstall keeps the file q still uses.
  EXPECT_EQ(Uninstall({u"r"}), kExitSuccess);
  EXPECT_TRUE(Exists(shared));
  EXPECT_EQ(Uninstall({u"q"}), kExitSuccess);
  EXPECT_FALSE(Exists(shared));
  ReadLog();
  EXPECT_EQ(packages_->CountChildren("package"), 0);
  EXPECT_EQ(files_->CountChildren(nullptr), 0);
}

}  // namespace
