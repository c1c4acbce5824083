// The window factory of an InterfaceDefinitionSet.
#include <atomic>
#include <new>

#include "engine/lib/lamina/interface_definition_set.h"
#include "engine/lib/lamina/markup_window.h"

namespace {

class WindowFactory final : public IWindowFactory {
 public:
  explicit WindowFactory(DefinitionStore* store) : store_(store) { store_->AddReference(); }

  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override {
    if (!out) return -1;
    *out = nullptr;
    if (iid != kWindowFactoryInterface) return kNoInterface;
    if (addReference) AddReference();
    *out = static_cast<IWindowFactory*>(this);
    return 0;
  }
  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  int32_t CreateWindowObject(const Guid& type, const Guid& typeAgain,
                             const WideChar* definitionName, const WideChar* windowName,
                             int32_t parent, int32_t flags, IWindow** window, void** reserved1,
                             void** reserved2, int32_t show, int32_t option2, int32_t option3,
                             int32_t option4, int32_t option5, int32_t option6,
                             int32_t option7) override {
    if (reserved1) *reserved1 = nullptr;
    if (reserved2) *reserved2 = nullptr;
    if (!window) return kWindowNotCreated;
    *window = nullptr;
    if (type != kWindowType || typeAgain != kWindowType) return kWindowTypeNotCreatable;
    const WindowDefinition* definition =
        definitionName ? store_->Find(WideString(definitionName)) : nullptr;
    if (!definition) return kWindowDefinitionNotFound;
    const WideString name(windowName && *windowName ? windowName : definitionName);
    MarkupWindow* made = MarkupWindow::Create(*definition, name, show != 0);
    if (!made) return kWindowNotCreated;
    *window = made;
    return 0;
  }

 private:
  ~WindowFactory() { store_->Release(); }
  std::atomic<uint32_t> references_{0};
  DefinitionStore* store_;
};

}  // namespace

IWindowFactory* NewWindowFactory(DefinitionStore* store) {
  WindowFactory* factory = new (std::nothrow) WindowFactory(store);
  if (!factory) return nullptr;
  factory->AddReference();
  return factory;
}
