#include "log/log_reading.h"

#include "log/log_schema.h"

namespace {

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

// The attribute's value; empty when missing.
WideString Attribute(IXmlElement* element, const NarrowChar* name) {
  WideString value(u"");
  if (element) element->GetAttribute(name, &value);
  return value;
}

// The first child called name of parent (which may be null), with one reference, or null.
IXmlElement* FirstChild(IXmlElement* parent, const NarrowChar* name) {
  return parent ? parent->GetChild(name, 0) : nullptr;
}

}  // namespace

void TakeLogLists(IXmlDocument* document, IXmlElement** packages, IXmlElement** files) {
  const Held<IXmlElement> root(document->GetRoot());
  const Held<IXmlElement> top(FirstChild(root.get(), kLogElement));
  *packages = FirstChild(top.get(), kPackagesElement);
  *files = FirstChild(top.get(), kSharedListElement);
}

const NarrowChar* RecordName(LogRecord kind) {
  switch (kind) {
    case LogRecord::kFile: return kFileRecord;
    case LogRecord::kRegistry: return kRegistryRecord;
    case LogRecord::kDir: return kDirRecord;
    case LogRecord::kMkdir: return kMkdirRecord;
    case LogRecord::kKey: return kKeyRecord;
  }
  return kFileRecord;
}

int32_t CountPackages(IXmlElement* packages) { return packages->CountChildren(kPackageElement); }

IXmlElement* PackageAt(IXmlElement* packages, int32_t index) {
  return packages->GetChild(kPackageElement, index);
}

IXmlElement* FindPackage(IXmlElement* packages, const WideString& id) {
  return packages->FindChild(kPackageElement, kIdAttribute, TextOf(id), kXmlMatchExact, 0);
}

WideString PackageName(IXmlElement* package) { return Attribute(package, kNameAttribute); }

WideString PackageId(IXmlElement* package) { return Attribute(package, kIdAttribute); }

WideString RecordPath(IXmlElement* record) { return Attribute(record, kPathAttribute); }

bool IsComponentRecord(IXmlElement* fileRecord) {
  return fileRecord->GetBooleanAttribute(kComponentAttribute, false);
}

WideString ComponentDirectoryOf(IXmlElement* fileRecord) {
  WideString directory;
  if (!fileRecord->GetAttribute(kComponentDirectoryAttribute, &directory)) return WideString();
  return directory;
}

bool ExistedBeforeInstall(IXmlElement* fileRecord) {
  return fileRecord->GetBooleanAttribute(kExistedAttribute, false);
}

bool AsksBeforeRemoval(IXmlElement* mkdirRecord) {
  return Attribute(mkdirRecord, kConfirmAttribute).Equals(WideString(kTrueValue));
}

bool QuietRunRemoves(IXmlElement* mkdirRecord) {
  const WideString answer = Attribute(mkdirRecord, kQuietAnswerAttribute);
  return !answer.IsNull() && Compare(answer.Data(), u"yes", false) == 0;
}

RegistryRecordNames ReadRegistryRecord(IXmlElement* record) {
  return {Attribute(record, kRootAttribute), Attribute(record, kKeyPathAttribute),
          Attribute(record, kValueNameAttribute)};
}

RegistryWriteFacts ReadWriteFacts(IXmlElement* entry) {
  return {entry->HasAttribute(kCreatedAttribute),
          entry->GetBooleanAttribute(kCreatedAttribute, false),
          entry->GetBooleanAttribute(kNewValueAttribute, false)};
}
