#include "engine/lib/lattice/folder_dialog.h"

#include <atomic>
#include <new>

#include "system/folder_browser.h"

namespace {

class FolderDialog final : public IFolderDialog {
 public:
  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override {
    if (!out) return -1;
    *out = nullptr;
    if (iid != kFolderDialogInterface) return kNoInterface;
    if (addReference) AddReference();
    *out = static_cast<IFolderDialog*>(this);
    return 0;
  }
  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  void SetOwner(IWindow* owner) override {
    if (owner) owner->AddReference();
    if (owner_) owner_->Release();
    owner_ = owner;
  }
  void SetTitle(const WideChar* title) override { title_.Assign(title ? title : u""); }
  void SetInitialFolder(const WideChar* folder) override { initial_.Assign(folder ? folder : u""); }

  bool Run() override {
    chosen_.Release();
    WideString folder;
    if (!BrowseForFolderPath(owner_ ? owner_->NativeHandle() : nullptr, title_, initial_, &folder))
      return false;
    chosen_ = folder;
    return true;
  }

  bool GetFolder(WideString* out) override {
    if (!out || chosen_.IsNull()) return false;
    *out = chosen_;
    return true;
  }

 private:
  ~FolderDialog() {
    if (owner_) owner_->Release();
  }
  std::atomic<uint32_t> references_{0};
  IWindow* owner_ = nullptr;
  WideString title_;
  WideString initial_;
  WideString chosen_;
};

}  // namespace

int32_t CreateFolderDialog(const Guid& iid, void** out, IObject* outer) {
  if (!out) return -1;
  *out = nullptr;
  if (outer) return -2;
  if (iid != kFolderDialogInterface) return kNoInterface;
  FolderDialog* dialog = new (std::nothrow) FolderDialog();
  if (!dialog) return -1;
  return dialog->Query(iid, out, 1, nullptr);
}
