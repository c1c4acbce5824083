// The interfaces through which both programs and the engine talk. Every object is reference
// counted and every interface starts with query, add reference and release. The declarations
// are platform-neutral (no system headers), so portable code can use them too.
//
// Strings cross the boundary as WideString/NarrowString records. A string buffer carries the
// allocator of the module that made it: a string that an engine library filled in must be
// released before that library is unloaded (the programs release engine-made strings before
// they unbind the runtime).
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// The same layout as the system's GUID.
struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

inline bool operator==(const Guid& a, const Guid& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.data4[i] != b.data4[i]) return false;
  return true;
}
inline bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

// Result for an interface an object does not offer.
constexpr int32_t kNoInterface = -15;

struct IObject {
  // 0 and the interface in *out (with a reference added when addReference is non-zero), or a
  // negative result (kNoInterface for an identifier the object does not offer) with *out null.
  // reserved: 0 for plain objects; objects assembled from parts use it as the part after which
  // the search continues.
  virtual int32_t Query(const Guid& iid, void** out, uint8_t addReference = 1,
                        void* reserved = nullptr) = 0;
  virtual uint32_t AddReference() = 0;
  virtual uint32_t Release() = 0;
};

// The runtime's factory export "OCreateInstance": 0 and an object with one reference in *out;
// non-zero and *out null when nobody serves the class or the interface.
typedef int32_t (*CreateInstanceFunction)(const Guid* classId, const Guid* iid, void** out,
                                          IObject* outer);
// The optional export "DLLAttach": called with 1 after loading (0 = the library refuses) and
// with -1 before unloading.
typedef int32_t (*AttachFunction)(int32_t reason);

// ---- runtime ----
constexpr Guid kRuntimeClass = {0x50145CDE, 0xCEA8, 0x4041, {0xB0, 0x7E, 0x33, 0x7F, 0xAF, 0x51, 0x1B, 0xFC}};
constexpr Guid kRuntimeInterface = {0xF316B898, 0x717E, 0x451E, {0x85, 0x18, 0x79, 0x71, 0x41, 0x10, 0xB0, 0x0F}};

struct IRuntime : IObject {
  // Where the runtime keeps its library configuration; 0 on success.
  virtual int32_t SetConfigurationDirectory(const WideChar* directory) = 0;
  // 1 when the runtime must be shut down later, 0 when not, negative on failure.
  virtual int32_t Initialise() = 0;
  virtual int32_t Shutdown() = 0;
  // Registers (doRegister non-zero) or unregisters a component library. mode 0: into the
  // runtime's own configuration; mode 2: into directory's configuration (or, without one, the
  // shared runtime's). Unregistering removes the library's records from the runtime's own
  // configuration, the one beside the library and, with mode 2, the one that registering with
  // the same mode and directory writes. 0 on success, non-zero when refused.
  virtual int32_t RegisterComponent(int32_t doRegister, const WideChar* path, int32_t mode,
                                    const WideChar* directory) = 0;
};

// ---- script values and argument lists ----
constexpr Guid kScriptValueInterface = {0x25D3340A, 0x9B50, 0x4FDC, {0x9F, 0x8D, 0xD0, 0x69, 0x76, 0x7B, 0x81, 0xD3}};
constexpr Guid kArgumentListInterface = {0x2DD0D5E3, 0x8BC5, 0x441D, {0xBF, 0x08, 0x5F, 0x52, 0xD4, 0x0C, 0x9F, 0xE4}};

// A value is a single text or a list of further values.
struct IScriptValue : IObject {
  virtual bool IsSingle() = 0;
  // The text form of a single value; false for a list (out untouched).
  virtual bool GetText(WideString* out) = 0;
  // Number of elements of a list (0 for a single value).
  virtual int32_t Count() = 0;
  // Element index of a list with an added reference, or null.
  virtual IScriptValue* Item(int32_t index) = 0;
};

// The arguments of a call, or a named list handed to a script run (for example "params").
struct IArgumentList : IObject {
  virtual int32_t Count() = 0;
  // Argument index with an added reference, or null.
  virtual IScriptValue* Item(int32_t index) = 0;
  virtual void SetName(const WideChar* name) = 0;
  virtual bool GetName(WideString* out) = 0;
  // Appends a single text value.
  virtual int32_t AppendText(const WideChar* text) = 0;
  // Appends a value (a reference is added).
  virtual int32_t AppendValue(IScriptValue* value) = 0;
};

// Sets the text of a single value; the same object as its IScriptValue.
constexpr Guid kScriptValueTextInterface = {0x8C1F2A60, 0x3D7B, 0x4E15, {0xA2, 0x9C, 0x61, 0x0E, 0x5B, 0x47, 0xD3, 0x28}};
struct IScriptValueText : IObject {
  // 0 when the value now holds a copy of text (null: empty); -1 for a list (nothing changes).
  virtual int32_t SetText(const WideChar* text) = 0;
};

// ---- component libraries ----
// The script host's class: script values and argument lists (served by lamina.dll).
constexpr Guid kScriptHostClass = {0x5D24FC4D, 0xFB2F, 0x4783, {0x9D, 0x75, 0x0B, 0x03, 0x41, 0x32, 0x08, 0x2E}};
// OLatticeApp and the folder dialog (lattice.dll).
constexpr Guid kLatticeAppClass = {0x086FE20A, 0x9F52, 0x44DA, {0xB3, 0xDB, 0xEE, 0x87, 0x86, 0x4D, 0x19, 0x39}};

// A component library exports "OCreateInstance" (a CreateInstanceFunction) and this function
// under the name "IxaListClasses": it writes up to capacity of the class identifiers it serves
// into classes (null when capacity is 0) and returns how many it serves in all.
typedef int32_t (*ListClassesFunction)(Guid* classes, int32_t capacity);

// ---- XML document and archive ----
struct FileStream;  // system/file_stream.h; streams are passed by address

constexpr Guid kXmlDocumentClass = {0xCFB93C1F, 0xF177, 0x47E0, {0xAD, 0xCB, 0xB5, 0x2F, 0xBF, 0x96, 0x68, 0xBC}};
constexpr Guid kXmlDocumentInterface = {0xA111ECF7, 0x22DE, 0x4109, {0xA0, 0xB0, 0xF1, 0xC1, 0x2F, 0x6B, 0x97, 0xB4}};
constexpr Guid kXmlElementInterface = {0xC05A6D12, 0x91FB, 0x43D6, {0xA5, 0x82, 0x8E, 0xEC, 0x56, 0xC9, 0x75, 0x67}};
constexpr Guid kArchiveInterface = {0x65BCBEC5, 0x78A5, 0x43DC, {0xB6, 0x74, 0xD3, 0xDE, 0xBF, 0x55, 0x84, 0xE8}};

// Save options: bits of the options argument of IXmlDocument::Save. Other bits are ignored.
enum : uint32_t {
  kXmlSaveDeclaration = 1,   // starts the file with <?xml version="1.0"?>
  kXmlSaveIndent = 32,       // one element per line, two spaces per level
  kXmlSaveLog = 33,          // both: the form of the uninstall log
};

// Attribute search modes of FindChild and CountChildren.
enum : int32_t {
  kXmlMatchExact = 0,   // the value equals the given text, character for character
  kXmlMatchAny = 1,     // the attribute is present; the given text is not used
  kXmlMatchNoCase = 2,  // the value equals the given text with A-Z folded (key paths, paths)
};

// Results of IXmlDocument::Load and Save.
constexpr int32_t kXmlStreamFailed = -1;  // the stream is closed, or a read or write failed
constexpr int32_t kXmlMalformed = -2;     // the content is not a well-formed document

// An element of a document, or the document's root node (which has no name and holds the
// top-level elements). Holds a reference to its document. An element removed from the tree, or
// taken before the document was loaded again or recreated, is detached: every operation on it
// fails (counts 0, null elements, false, fallbacks).
// Element names match without regard to case (A-Z); attribute names are case-sensitive.
// Values are wide text, stored as UTF-8. Not thread-safe: one thread uses a document at a time.
struct IXmlElement : IObject {
  // True with the element's name in *out (empty for the root); false when detached (untouched).
  virtual bool GetName(NarrowString* out) = 0;
  // The number of child elements called name; null name: of all child elements.
  virtual int32_t CountChildren(const NarrowChar* name) = 0;
  // The index-th (from 0) child element called name (null: any) with one reference, or null.
  virtual IXmlElement* GetChild(const NarrowChar* name, int32_t index) = 0;
  // The number of child elements called name (null: any) whose attribute matches value in the
  // search mode; 0 for an unknown mode or a null attribute name.
  virtual int32_t CountChildrenWith(const NarrowChar* name, const NarrowChar* attribute,
                                    const WideChar* value, int32_t mode) = 0;
  // The index-th of the children CountChildrenWith counts, with one reference, or null.
  virtual IXmlElement* FindChild(const NarrowChar* name, const NarrowChar* attribute,
                                 const WideChar* value, int32_t mode, int32_t index) = 0;
  // A new last child element with one reference; null when name is not a valid XML name.
  virtual IXmlElement* AppendChild(const NarrowChar* name) = 0;
  // True when child was a child element of this one and is now removed with its subtree;
  // elements held for the subtree become detached. False (nothing changed) otherwise.
  virtual bool RemoveChild(IXmlElement* child) = 0;

  // True with the attribute's value in *out; false when absent (out untouched).
  virtual bool GetAttribute(const NarrowChar* name, WideString* out) = 0;
  // The attribute as a decimal number of at most 32 bits (digits only); fallback when absent or
  // not such a number.
  virtual uint32_t GetUnsignedAttribute(const NarrowChar* name, uint32_t fallback) = 0;
  // True for "true", "yes", "1", false for "false", "no", "0" (A-Z folded); fallback otherwise.
  virtual bool GetBooleanAttribute(const NarrowChar* name, bool fallback) = 0;
  // Sets the value (null: empty); a new attribute goes to the end of the element's list, an
  // existing one keeps its place. False when name is not a valid XML name (nothing changed).
  virtual bool SetAttribute(const NarrowChar* name, const WideChar* value) = 0;
  virtual bool HasAttribute(const NarrowChar* name) = 0;
  // True when the attribute was present and is now removed.
  virtual bool RemoveAttribute(const NarrowChar* name) = 0;
};

// A whole XML document. A new document is empty: its root has no children.
struct IXmlDocument : IObject {
  // Loads the whole stream from its start, whatever its position (UTF-8, or UTF-16 with a
  // byte-order mark). A 0-byte stream gives an empty document. Returns 0, or kXmlStreamFailed or kXmlMalformed with the
  // document and its elements unchanged. On success earlier elements (except roots) detach.
  virtual int32_t Load(FileStream* stream) = 0;
  // Writes the document as UTF-8 at the stream's position with the save options; a document
  // without elements writes nothing, so it loads back empty. Returns 0, or kXmlStreamFailed when the
  // stream refused or cut a write (the stream then holds part of the text).
  virtual int32_t Save(FileStream* stream, uint32_t options) = 0;
  // The root node with one reference; null only when memory runs out.
  virtual IXmlElement* GetRoot() = 0;
  // Empties the document (earlier elements except roots detach) and returns its root as GetRoot.
  virtual IXmlElement* CreateRoot() = 0;
};

// What the entry-information operations of an archive report.
struct ArchiveEntryInfo {
  uint32_t size;            // uncompressed size
  uint8_t compressed;       // 1 when the entry is not stored as it is
  uint32_t compressedSize;  // bytes the entry takes in the archive
  NarrowString name;        // the name asked for (by index: the listed name)
};

// A read-only archive of named entries: the engine's own format, or the installer's ZIP payload.
// Entry names are narrow and compared case-sensitively; names of 256 bytes or more are never
// found. Not thread-safe. Query answers only kArchiveInterface (kNoInterface otherwise).
// The operation order is the interface's table; the two OpenFile overloads keep theirs.
struct IArchive : IObject {
  // True with *info filled when the entry exists; false with *info untouched.
  virtual bool GetEntryInfo(const NarrowChar* name, ArchiveEntryInfo* info) = 0;
  // The entry's size with its bytes in *buffer (give it back with FreeEntryBuffer). 0 on
  // failure: *buffer untouched when nothing is open or the entry is missing, null when the
  // entry is empty or damaged.
  virtual uint32_t ReadEntry(const NarrowChar* name, uint8_t** buffer) = 0;
  virtual void FreeEntryBuffer(uint8_t* buffer) = 0;
  // Fills *out with the name given by SetName, else the open stream's path, else a null string;
  // returns out.
  virtual WideString* GetName(WideString* out) = 0;
  // The archive keeps a copy; the name survives Close.
  virtual void SetName(const WideString& name) = 0;
  // Closes, then opens over a second view of stream (a memory block must outlive the archive).
  // True when it holds a valid archive with at least one entry; a closed stream gives false
  // with the archive unchanged, any other failure leaves it closed.
  virtual bool OpenStream(FileStream* stream) = 0;
  // As OpenStream on the named file, opened for reading shared for reading.
  virtual bool OpenFile(const WideChar* path) = 0;
  virtual bool OpenFile(const NarrowChar* path) = 0;
  // True when an archive was open.
  virtual bool Close() = 0;
  // The number of listed entries (0 when closed).
  virtual uint32_t GetEntryCount() = 0;
  // As GetEntryInfo and ReadEntry for the index-th listed entry; false / 0 when the index is
  // not below the count (outputs untouched).
  virtual bool GetEntryInfoAt(uint32_t index, ArchiveEntryInfo* info) = 0;
  virtual uint32_t ReadEntryAt(uint32_t index, uint8_t** buffer) = 0;
};

// ---- script host, script objects and script runs ----
struct WindowSettings;  // runtime/window_settings.h
struct IWindow;

constexpr Guid kScriptHostInterface = {0x9BE62AB4, 0x0A61, 0x4B6A, {0x98, 0x82, 0xD9, 0xF7, 0xBE, 0x58, 0x88, 0x7F}};
// The script object part's class is kScriptHostClass; a program creates it under this
// identifier as a part of its script object and reaches it as kScriptObjectDefinitionInterface.
constexpr Guid kScriptObjectPartInterface = {0x7C52C80E, 0x4B18, 0x4662, {0xAC, 0x1F, 0xDE, 0xA5, 0x29, 0x26, 0x4E, 0x97}};
constexpr Guid kScriptObjectDefinitionInterface = {0x5BBF897A, 0x3311, 0x4F5A, {0xBF, 0x4B, 0x11, 0x0B, 0x75, 0xE7, 0xB1, 0xD4}};
constexpr Guid kScriptCallerInterface = {0x3E0B7A51, 0x62C4, 0x4F0D, {0x9B, 0x17, 0xA4, 0x5D, 0x21, 0xC8, 0x6E, 0x90}};
constexpr Guid kScriptRuntimeInterface = {0xD1A4F2C7, 0x5B38, 0x4E6A, {0x8F, 0x02, 0x3C, 0x9E, 0x71, 0xB5, 0x46, 0x2D}};
constexpr Guid kScriptContextInterface = {0x6F93C0B2, 0xA7E1, 0x4D58, {0xB4, 0x6A, 0x0D, 0x2F, 0x88, 0x13, 0xC5, 0x7E}};
constexpr Guid kScriptResultInterface = {0x94B2E6D3, 0x1C7F, 0x4A09, {0xA3, 0x58, 0x6E, 0xD0, 0x4B, 0x92, 0x1F, 0xA6}};

// The caller of a script method: the script context the call came from. It yields its window
// under kWindowInterface (kNoInterface for a call that came from no window).
struct IScriptCaller : IObject {
  // True with the caller's default context name in *out (the name of its window; empty for a
  // call from no window); false with *out untouched when out is null.
  virtual bool GetDefaultContextName(WideString* out) = 0;
};

// A script context: the script state of one window. Resolved by name through IScriptRuntime.
struct IScriptContext : IObject {
  // True with the context's name in *out; false (untouched) once its window is gone.
  virtual bool GetName(WideString* out) = 0;
  virtual bool IsAlive() = 0;
};

// Results of IScriptRuntime::Run besides 0 (the script ran to its end on this thread).
constexpr int32_t kScriptRunPosted = 1;        // queued for the context's UI thread
constexpr int32_t kScriptContextGone = -20;    // the context's window no longer exists
constexpr int32_t kScriptCompileFailed = -21;  // the text is not a valid script
constexpr int32_t kScriptRunFailed = -22;      // the script raised an error

// Resolves context names and runs script texts in contexts. Usable from any thread: a run
// asked for from a thread other than the context's UI thread is queued for that thread (in the
// order asked) and the call returns at once without waiting for it.
struct IScriptRuntime : IObject {
  // 0 and the live context called name (A-Z folded) with one reference in *context; -1 with
  // *context null when no live context has that name.
  virtual int32_t ResolveContext(const WideChar* name, IScriptContext** context) = 0;
  // Runs script in context. Every named list of arguments (for example "params") becomes a
  // script global of that name. Returns 0, kScriptRunPosted, kScriptContextGone,
  // kScriptCompileFailed or kScriptRunFailed; -1 for a null context or script.
  virtual int32_t Run(IScriptContext* context, const WideChar* script, IArgumentList* arguments) = 0;
};

// Where a method puts its result: one text, or a list of texts.
struct IScriptResult : IObject {
  // The result becomes a copy of text (null: empty); 0.
  virtual int32_t SetText(const WideChar* text) = 0;
  // The result becomes a list (dropping a single text) and gets text as its last element; 0.
  virtual int32_t AppendText(const WideChar* text) = 0;
};

// One script method call as the dispatcher receives it. Every pointer is valid for the call
// only; take a reference to keep one. window is null for a call from no window.
struct ScriptCall {
  IScriptCaller* caller;
  int32_t methodId;
  IScriptResult* result;
  IArgumentList* arguments;
  IScriptRuntime* runtime;
  IObject* window;
  void* context1;  // the two context values the method was added with
  void* context2;
};

// Carries out one call: 0, or a negative status that the script sees as an error.
typedef int32_t (*ScriptDispatcher)(ScriptCall* call);

// The definition of a script object, reached through its script object part.
struct IScriptObjectDefinition : IObject {
  // The global name scripts use ("installer"); 0, or -1 for a null or empty name.
  virtual int32_t SetScriptName(const WideChar* name) = 0;
  virtual int32_t SetClassName(const WideChar* name) = 0;
  virtual int32_t SetFlags(uint32_t flags) = 0;
  // Adds a method; 0, or -1 for a null or empty name or a null dispatcher (nothing added).
  // A later method of the same name replaces the earlier one for scripts.
  virtual int32_t AddMethod(const WideChar* name, const WideChar* description, int32_t value,
                            ScriptDispatcher dispatcher, void* context1, void* context2,
                            int32_t methodId) = 0;
  // The two settings given after the methods (the programs pass 1 and 0); stored as given.
  virtual int32_t SetClosingSettings(int32_t first, int32_t second) = 0;
};

struct IScriptHost : IObject {
  // Publishes the definition (an object answering kScriptObjectDefinitionInterface made by the
  // script object part) as a global of every window's scripts; the host keeps a reference
  // until the engine library is unloaded. A second object of the same name replaces the first.
  // 0, or -1 when it is not a definition of this engine or has no script name.
  virtual int32_t Publish(IObject* definition) = 0;
  // Calls a published method as a script without window would. 0 and the result in *result
  // (one reference; null when the method set none); -1 when no such object or method,
  // otherwise the dispatcher's negative status (*result null).
  virtual int32_t CallMethod(const WideChar* objectName, const WideChar* methodName,
                             IArgumentList* arguments, IScriptValue** result) = 0;
};

// ---- markup and windows ----
constexpr Guid kInterfaceDefinitionSetInterface = {0x190917E6, 0x4FA5, 0x4751, {0x9F, 0xD5, 0x78, 0x63, 0x26, 0xBA, 0xD9, 0xBE}};
constexpr Guid kWindowFactoryInterface = {0x2A6D3E95, 0x8F14, 0x4C7B, {0xA0, 0x3D, 0x51, 0xE8, 0x9C, 0x06, 0x7B, 0x42}};
constexpr Guid kWindowType = {0x4B87D871, 0xD052, 0x4C83, {0x82, 0xA3, 0x9B, 0x5C, 0x8C, 0x00, 0xBA, 0x77}};
constexpr Guid kWindowInterface = {0xB01FDEF0, 0x86F5, 0x46CF, {0xAF, 0xBC, 0xBD, 0x04, 0xE0, 0xE9, 0xC0, 0x7D}};

// Window requests.
constexpr int32_t kWindowRequestClose = 128;

// Statuses of IWindowFactory::CreateWindowObject.
constexpr int32_t kWindowDefinitionNotFound = -5;
constexpr int32_t kWindowTypeNotCreatable = -17;
constexpr int32_t kWindowNotCreated = -1;  // the system refused the window

struct IWindow : IObject {
  // kWindowRequestClose destroys the window (0; -1 once it is gone); other codes give -1.
  virtual int32_t Request(int32_t code) = 0;
  // The system window handle (HWND), or null once the window is gone.
  virtual void* NativeHandle() = 0;
  // True with the window's name in *out; false when out is null.
  virtual bool GetName(WideString* out) = 0;
};

struct IWindowFactory : IObject {
  // Creates the window definitionName of the loaded markup under windowName and runs its load
  // script. type and typeAgain must both be kWindowType. parent and flags are 0 for a top-level
  // window; reserved1/reserved2 (may be null) are set to null; show non-zero shows the window,
  // the six further options (the programs pass 0, 3, 1, 0, 1, 0) are not used.
  // Returns 0 with the window (one reference) in *window; kWindowDefinitionNotFound,
  // kWindowTypeNotCreatable or kWindowNotCreated with *window null.
  virtual int32_t CreateWindowObject(const Guid& type, const Guid& typeAgain,
                                     const WideChar* definitionName, const WideChar* windowName,
                                     int32_t parent, int32_t flags, IWindow** window,
                                     void** reserved1, void** reserved2, int32_t show,
                                     int32_t option2, int32_t option3, int32_t option4,
                                     int32_t option5, int32_t option6, int32_t option7) = 0;
};

// Loads markup entries and makes windows from them.
struct IInterfaceDefinitionSet : IObject {
  // Reads the markup entry and every image it names out of archive now (the archive is not
  // used afterwards) and adds its windows to the set. settings (may be null) give the font.
  // Returns 0, or a negative result with *error (when given) set to a text saying what is
  // wrong; the set is unchanged on failure.
  virtual int32_t Load(IArchive* archive, const NarrowChar* entryName,
                       const WindowSettings* settings, WideString* error, int32_t reserved) = 0;
  // The set's window factory with one reference; null when nothing has been loaded.
  virtual IWindowFactory* GetWindowFactory() = 0;
};

// ---- lattice.dll: the application object and the folder dialog ----
constexpr Guid kLatticeAppInterface = {0x7C8E6860, 0x3A16, 0x47D0, {0xA3, 0x3C, 0xB5, 0x06, 0x36, 0xFA, 0xFE, 0xC1}};
constexpr Guid kFolderDialogInterface = {0xFD0C1017, 0xC93D, 0x4D8E, {0xA7, 0x2C, 0x2E, 0xB1, 0xC6, 0x26, 0x09, 0x97}};

struct ILatticeApp : IObject {
  // Keeps a copy of the string list (the application's arguments; null: none); 0.
  virtual int32_t SetArguments(const StringList* arguments) = 0;
  // Runs the message loop of the calling thread until no markup window of it is left.
  // 0 after the loop, 1 when there was no window to wait for, -1 after End.
  virtual int32_t Run() = 0;
  // Ends the application: drops the arguments; later runs return -1. 0.
  virtual int32_t End() = 0;
};

struct IFolderDialog : IObject {
  // The dialog's owner (null: none); a reference is kept until the dialog is released.
  virtual void SetOwner(IWindow* owner) = 0;
  virtual void SetTitle(const WideChar* title) = 0;
  virtual void SetInitialFolder(const WideChar* folder) = 0;
  // Shows the dialog modally. True when the user chose a folder (then GetFolder gives it);
  // false when cancelled or when the dialog could not be shown.
  virtual bool Run() = 0;
  // True with the folder chosen by the last Run in *out; false (untouched) otherwise.
  virtual bool GetFolder(WideString* out) = 0;
};
