// Loading markup from an archive: the error texts for a missing entry, bad XML, an unknown
// control and a missing image, the set left unchanged by a failure, and the window factory's
// statuses.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "runtime/runtime_loader.h"
#include "runtime/window_settings.h"
#include "support/engine_binding.h"
#include "support/engine_windows.h"
#include "support/scratch_test.h"
#include "support/window_refusal.h"

namespace {

class MarkupLoad : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    ASSERT_TRUE(PrepareWindowEngine(MakeDirectory(u"engine")));
    settings_.kind = 2;
    settings_.fontFace.Assign("tahoma");
    settings_.fontSize = 12;
    settings_.language.Assign(u"English");
  }
  void TearDown() override {
    UnbindRuntime();
    ScratchTest::TearDown();
  }
  // A set with kGood loaded from files (which must outlive it), or null.
  IInterfaceDefinitionSet* LoadGood(TestArchive* files);
  WindowSettings settings_;
};

const char kGood[] =
    "<markup>\n"
    "  <window name=\"main\" title=\"Main\" width=\"300\" height=\"200\">\n"
    "    <text name=\"label\" x=\"10\" y=\"10\" width=\"200\" height=\"16\" text=\"Hello\"/>\n"
    "    <image name=\"logo\" x=\"10\" y=\"40\" width=\"32\" height=\"32\" source=\"logo.bmp\"/>\n"
    "  </window>\n"
    "</markup>\n";

IInterfaceDefinitionSet* MarkupLoad::LoadGood(TestArchive* files) {
  files->Add("good.oml", NarrowString(kGood));
  files->Add("logo.bmp", SolidBmp(8, 8));
  IArchive* archive = files->Open();
  IInterfaceDefinitionSet* set = archive ? NewDefinitionSet() : nullptr;
  if (set && set->Load(archive, "good.oml", &settings_, nullptr, 0) != 0) {
    set->Release();
    return nullptr;
  }
  return set;
}

TEST_F(MarkupLoad, FailuresSayWhatIsWrong) {
  TestArchive files;
  files.Add("good.oml", NarrowString(kGood));
  files.Add("logo.bmp", SolidBmp(8, 8));
  files.Add("notxml.oml", NarrowString("<markup>\n<window name=\"a\">\n<text </window>\n"));
  files.Add("unknown.oml", NarrowString("<markup>\n <window name=\"w\">\n  <slider name=\"s\"/>\n </window>\n</markup>"));
  files.Add("noimage.oml", NarrowString("<markup><window name=\"w\"><image source=\"gone.bmp\"/></window></markup>"));
  files.Add("badimage.oml", NarrowString("<markup><window name=\"w\"><image source=\"good.oml\"/></window></markup>"));
  files.Add("noname.oml", NarrowString("<markup><window title=\"x\"/></markup>"));
  files.Add("root.oml", NarrowString("<window name=\"w\"/>"));
  IArchive* archive = files.Open();
  ASSERT_NE(archive, nullptr);
  IInterfaceDefinitionSet* set = NewDefinitionSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetWindowFactory(), nullptr) << "nothing loaded yet";

  struct Case {
    const char* entry;
    const char* error;  // exact text, or the part that must appear
    bool exact;
  } cases[] = {
      {"install_gui_oml", "\"install_gui_oml\" not found!\n", true},
      {"notxml.oml", "\"notxml.oml\" line 3: ", false},
      {"unknown.oml", "\"unknown.oml\" line 3: unknown control <slider> in window \"w\"\n", true},
      {"noimage.oml", "image \"gone.bmp\" not found!", false},
      {"badimage.oml", "\"good.oml\" is not a BMP image", false},
      {"noname.oml", "<window> without a name", false},
      {"root.oml", "the root element is not <markup>", false},
  };
  for (const Case& test : cases) {
    WideString error;
    EXPECT_LT(set->Load(archive, test.entry, &settings_, &error, 0), 0) << test.entry;
    const NarrowString text(error);
    ASSERT_FALSE(text.IsNull()) << test.entry;
    if (test.exact)
      EXPECT_STREQ(text.Data(), test.error) << test.entry;
    else
      EXPECT_NE(std::strstr(text.Data(), test.error), nullptr) << test.entry << ": " << text.Data();
  }
  EXPECT_EQ(set->GetWindowFactory(), nullptr) << "failed loads add nothing";

  WideString error;
  ASSERT_EQ(set->Load(archive, "good.oml", &settings_, &error, 0), 0) << NarrowString(error).Data();
  EXPECT_TRUE(error.IsNull());
  set->Release();
}

TEST_F(MarkupLoad, WindowFactoryStatusesAndClosing) {
  TestArchive files;
  IInterfaceDefinitionSet* set = LoadGood(&files);
  ASSERT_NE(set, nullptr);
  IWindowFactory* factory = set->GetWindowFactory();
  ASSERT_NE(factory, nullptr);

  constexpr Guid kOther = {0x4B87D871, 0xD052, 0x4C83, {0x82, 0xA3, 0x9B, 0x5C, 0x8C, 0x00, 0xBA, 0x78}};
  struct Case {
    const char* what;
    Guid type;
    const WideChar* name;
    int32_t status;
  } cases[] = {
      {"unknown definition", kWindowType, u"install", kWindowDefinitionNotFound},
      {"other window type", kOther, u"main", kWindowTypeNotCreatable},
      {"definition names match without case", kWindowType, u"MAIN", 0},
  };
  for (const Case& test : cases) {
    IWindow* window = reinterpret_cast<IWindow*>(1);
    void* extra1 = reinterpret_cast<void*>(1);
    void* extra2 = reinterpret_cast<void*>(1);
    const int32_t status = factory->CreateWindowObject(test.type, test.type, test.name, test.name,
                                                       0, 0, &window, &extra1, &extra2, 1, 0, 3,
                                                       1, 0, 1, 0);
    EXPECT_EQ(status, test.status) << test.what;
    EXPECT_EQ(window != nullptr, test.status == 0) << test.what;
    if (!window) continue;
    void* handle = window->NativeHandle();
    EXPECT_NE(handle, nullptr);
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(handle)));
    // The image control shows the archive's BMP with its pixels intact.
    HWND image = GetDlgItem(static_cast<HWND>(handle), 101);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageA(image, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section = {};
    ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 8);
    const uint8_t* pixel = static_cast<const uint8_t*>(section.dsBm.bmBits);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel[0], 0xC0);
    EXPECT_EQ(pixel[2], 0x20);
    void* same = nullptr;
    EXPECT_EQ(window->Query(kWindowInterface, &same, 0), 0);
    EXPECT_EQ(window->Request(7), -1) << "only 128 is a request";
    EXPECT_EQ(window->Request(kWindowRequestClose), 0);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(handle)));
    EXPECT_EQ(window->NativeHandle(), nullptr);
    EXPECT_EQ(window->Request(kWindowRequestClose), -1) << "already gone";
    window->Release();
  }
  factory->Release();
  set->Release();
}

// A window whose creation fails after the system has begun it (WM_NCCREATE done, WM_CREATE
// refused, the window destroyed inside CreateWindowEx) is a plain -1 with no window, as often
// as it happens, and the factory makes windows afterwards as before.
TEST_F(MarkupLoad, AWindowTheSystemRefusesIsAStatusNotACrash) {
  TestArchive files;
  IInterfaceDefinitionSet* set = LoadGood(&files);
  ASSERT_NE(set, nullptr);
  {
    WindowCreationRefusal refusal;
    ASSERT_TRUE(refusal.Active());
    constexpr int kAttempts = 40;
    for (int i = 0; i < kAttempts; ++i) {
      int32_t status = 0;
      IWindow* window = MakeWindow(set, u"main", &status);
      EXPECT_EQ(status, kWindowNotCreated) << "attempt " << i;
      EXPECT_EQ(window, nullptr) << "attempt " << i;
      if (window) window->Release();
    }
    EXPECT_EQ(refusal.Refused(), kAttempts);
    EXPECT_EQ(refusal.Destroyed(), kAttempts) << "each refused window went through WM_NCDESTROY";
  }
  int32_t status = -100;
  IWindow* window = MakeWindow(set, u"main", &status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Request(kWindowRequestClose), 0);
  window->Release();
  set->Release();
}

}  // namespace
