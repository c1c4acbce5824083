// The engine's XML service over fuzzed documents (configuration, uninstall log): load, a walk
// through every element operation, a few edits, removal with held elements, save and load again.
#include <cstdlib>

#include "fuzz_input.h"
#include "system/file_stream.h"
#include "xml_load.h"

namespace {

constexpr int kMaxDepth = 48;
constexpr int kMaxVisits = 2000;

const char* const kAttributes[] = {"ID", "path", "RefCount", "root", "dest", "key", "confirm",
                                   "created", "include_in_all", "name"};

struct Walk {
  int visits = 0;
};

int Visit(IXmlElement* element, int depth, Walk* walk) {
  if (depth > kMaxDepth || ++walk->visits > kMaxVisits) return 0;
  NarrowString name;
  FuzzCheck(element->GetName(&name));
  int elements = 1;
  for (const char* attribute : kAttributes) {
    WideString value;
    const bool present = element->GetAttribute(attribute, &value);
    FuzzCheck(present == element->HasAttribute(attribute));
    element->GetUnsignedAttribute(attribute, 7);
    element->GetBooleanAttribute(attribute, true);
    for (int32_t mode = 0; mode < 4; ++mode) {
      const int32_t matches = element->CountChildrenWith(nullptr, attribute, value.Data(), mode);
      IXmlElement* found = element->FindChild(nullptr, attribute, value.Data(), mode, matches - 1);
      FuzzCheck((found != nullptr) == (matches > 0 && mode < 3));
      if (found) found->Release();
    }
  }
  const int32_t count = element->CountChildren(nullptr);
  for (int32_t i = 0; i < count; ++i) {
    IXmlElement* child = element->GetChild(nullptr, i);
    FuzzCheck(child != nullptr);
    NarrowString childName;
    child->GetName(&childName);
    FuzzCheck(element->CountChildren(childName.Data()) >= 1);
    elements += Visit(child, depth + 1, walk);
    child->Release();
  }
  FuzzCheck(element->GetChild(nullptr, count) == nullptr);
  return elements;
}

bool Grow(uint8_t** block, uint32_t, uint32_t required) {
  uint8_t* grown = static_cast<uint8_t*>(std::realloc(*block, required));
  if (!grown) return false;
  *block = grown;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x100000) return 0;
  int32_t loaded = 0;
  IXmlDocument* document = LoadFuzzDocument(data, size, &loaded);
  FuzzCheck(loaded == 0 || loaded == kXmlMalformed);
  IXmlElement* root = document->GetRoot();
  FuzzCheck(root != nullptr);
  Walk walk;
  Visit(root, 0, &walk);

  // Edits: an attribute on the first element, a new child, then the first element removed while
  // an element below it is still held.
  IXmlElement* first = root->GetChild(nullptr, 0);
  if (first) {
    first->SetAttribute("RefCount", u"3");
    IXmlElement* added = first->AppendChild("file");
    if (added) added->Release();
    IXmlElement* inner = first->GetChild(nullptr, 0);
    FuzzCheck(root->RemoveChild(first));
    FuzzCheck(!root->RemoveChild(first));
    NarrowString gone;
    FuzzCheck(!first->GetName(&gone) && first->CountChildren(nullptr) == 0);
    if (inner) {
      FuzzCheck(!inner->GetName(&gone) && inner->GetChild(nullptr, 0) == nullptr);
      FuzzCheck(!inner->SetAttribute("path", u"x"));
      inner->Release();
    }
    first->Release();
  }

  // Saved text loads again.
  uint8_t* block = static_cast<uint8_t*>(std::malloc(1));
  FileStream out;
  out.OpenMemory(block, 0, true, u"saved", Grow);
  FuzzCheck(document->Save(&out, kXmlSaveLog) == 0);
  uint32_t savedSize = 0;
  out.Size(&savedSize);
  int32_t reloaded = 0;
  IXmlDocument* again = LoadFuzzDocument(out.memory, savedSize, &reloaded);
  FuzzCheck(reloaded == 0);
  again->Release();
  std::free(out.memory);
  out.Close();

  root->Release();
  document->Release();
  return 0;
}
