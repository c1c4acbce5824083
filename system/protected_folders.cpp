#include "system/protected_folders.h"

#include "system/path_spellings.h"
#include "system/paths.h"
#include "system/special_folders.h"
#include "system/temp_directory.h"

namespace {

struct ShellFolder {
  int csidl;
  const char* reason;
};

// The shell's folders by CSIDL number. The first ones are those of the installer's folder
// variables ("desktopdir", "startmenudir", "fontsdir", "programfilesdir", "appdatadir",
// "windowsdir").
constexpr ShellFolder kShellFolders[] = {
    {0x10, "the user's desktop"},
    {0x02, "the Programs folder of the Start menu"},
    {0x14, "the fonts folder"},
    {0x26, "the program files folder"},
    {0x1A, "the user's application data folder"},
    {0x24, "the Windows folder"},
    {0x25, "the system folder"},
    {0x29, "the 32-bit system folder"},
    {0x0B, "the Start menu"},
    {0x07, "the Startup folder of the Start menu"},
    {0x19, "the desktop of all users"},
    {0x16, "the Start menu of all users"},
    {0x17, "the Programs folder of all users"},
    {0x18, "the Startup folder of all users"},
    {0x05, "the user's documents"},
    {0x2E, "the documents of all users"},
    {0x0D, "the user's music"},
    {0x27, "the user's pictures"},
    {0x0E, "the user's videos"},
    {0x06, "the user's favorites"},
    {0x1F, "the favorites of all users"},
    {0x08, "the user's recent documents"},
    {0x09, "the Send To folder"},
    {0x15, "the user's templates"},
    {0x2D, "the templates of all users"},
    {0x13, "the network shortcuts folder"},
    {0x1B, "the printer shortcuts folder"},
    {0x1C, "the user's local application data folder"},
    {0x23, "the application data of all users"},
    {0x20, "the internet cache"},
    {0x21, "the cookies folder"},
    {0x22, "the history folder"},
    {0x2A, "the 32-bit program files folder"},
    {0x2B, "the common files folder"},
    {0x2C, "the 32-bit common files folder"},
    {0x30, "the administrative tools of the user"},
    {0x2F, "the administrative tools of all users"},
    {0x28, "a user's profile folder"},
};

constexpr int kProfileFolder = 0x28;

// The names of a normalized path's levels, one after the other.
struct LevelWalk {
  const WideChar* text;
  uint32_t length;
  uint32_t position;
};

// The length of the root of a normalized path with at least one level ("C:", or
// "\\SERVER\SHARE"): the text in front of the separator that starts its first level.
uint32_t RootLength(const NormalizedPath& path) {
  const WideChar* text = path.text.Data();
  uint32_t at = path.text.Length();
  int32_t seen = 0;
  while (at > 0) {
    --at;
    if (text[at] == u'\\' && ++seen == path.levels) return at;
  }
  return 0;
}

LevelWalk LevelsOf(const NormalizedPath& path) {
  return LevelWalk{path.text.Data(), path.text.Length(), RootLength(path)};
}

// Sets *name and *size to the next level's name; false after the last one.
bool NextLevel(LevelWalk* walk, const WideChar** name, uint32_t* size) {
  while (walk->position < walk->length && walk->text[walk->position] == u'\\') ++walk->position;
  if (walk->position >= walk->length) return false;
  const uint32_t start = walk->position;
  while (walk->position < walk->length && walk->text[walk->position] != u'\\') ++walk->position;
  *name = walk->text + start;
  *size = walk->position - start;
  return true;
}

bool SameName(const WideChar* a, uint32_t aSize, const WideChar* b, uint32_t bSize) {
  return aSize == bSize && Compare(a, b, true, static_cast<int>(aSize)) == 0;
}

// True when both have at least one level and the same root.
bool SameRoot(const NormalizedPath& a, const NormalizedPath& b) {
  if (a.form != b.form || a.levels < 1 || b.levels < 1) return false;
  const uint32_t root = RootLength(a);
  return root == RootLength(b) && Compare(a.text.Data(), b.text.Data(), true, static_cast<int>(root)) == 0;
}

// True when name (a level of a normalized path) has the shape of a short name: up to eight
// characters, or up to eight, one dot and up to three. Any character may be in it, so that no
// short name is taken for a long one.
bool HasShortShape(const WideChar* name, uint32_t size) {
  uint32_t dot = size;
  for (uint32_t i = 0; i < size; ++i) {
    if (name[i] != u'.') continue;
    if (dot != size) return false;
    dot = i;
  }
  if (dot == size) return size <= 8;
  return dot <= 8 && size - dot - 1 <= 3;
}

// True when path could be folder, or a folder that holds it, with some levels under their short
// names: the same root, no more levels, and each level either short-shaped or as long as the
// folder's name at that level (the short name of a level that has none is its long name as it
// stands on the disk, which differs from the folder's name at most in letter case).
bool MaySpellWithShortNames(const NormalizedPath& path, const NormalizedPath& folder) {
  if (path.levels > folder.levels || !SameRoot(path, folder)) return false;
  LevelWalk inPath = LevelsOf(path);
  LevelWalk inFolder = LevelsOf(folder);
  const WideChar* name = nullptr;
  const WideChar* folderName = nullptr;
  uint32_t size = 0;
  uint32_t folderSize = 0;
  while (NextLevel(&inPath, &name, &size)) {
    if (!NextLevel(&inFolder, &folderName, &folderSize)) return false;
    if (size != folderSize && !HasShortShape(name, size)) return false;
  }
  return true;
}

// True when path is the place's folder or holds it, each of its levels written with the
// folder's long or its short name at that level, or path holds the short name as a whole.
bool SpellsWithShortNames(const NormalizedPath& path, const ProtectedPlace& place) {
  const NormalizedPath& longName = place.folder.path;
  const NormalizedPath& shortName = place.shortName;
  if (IsSameOrBelow(shortName, path)) return true;
  if (path.levels > longName.levels || shortName.levels != longName.levels ||
      !SameRoot(path, longName) || !SameRoot(longName, shortName))
    return false;
  LevelWalk inPath = LevelsOf(path);
  LevelWalk inLong = LevelsOf(longName);
  LevelWalk inShort = LevelsOf(shortName);
  const WideChar* name = nullptr;
  const WideChar* longLevel = nullptr;
  const WideChar* shortLevel = nullptr;
  uint32_t size = 0;
  uint32_t longSize = 0;
  uint32_t shortSize = 0;
  while (NextLevel(&inPath, &name, &size)) {
    if (!NextLevel(&inLong, &longLevel, &longSize) || !NextLevel(&inShort, &shortLevel, &shortSize))
      return false;
    if (!SameName(name, size, longLevel, longSize) && !SameName(name, size, shortLevel, shortSize))
      return false;
  }
  return true;
}

void ReadShortName(ProtectedPlace* place) {
  place->shortNameRead = true;
  WideString shortForm;
  if (ReadShortPath(place->spelling, &shortForm)) place->shortName = NormalizePath(shortForm);
}

}  // namespace

void AddProtectedPlace(const WideString& folder, const char* reason, ProtectedPlaces* places) {
  if (folder.Length() == 0) return;
  const NormalizedPath path = NormalizePath(folder);
  if (path.form != PathForm::kDrive && path.form != PathForm::kShare) return;
  places->Add(ProtectedPlace{ProtectedFolder{path, reason}, folder, false, NormalizedPath()});
}

void ReadProtectedFolders(ProtectedPlaces* places) {
  for (const ShellFolder& shell : kShellFolders) {
    WideString path;
    if (!ReadShellFolderPath(shell.csidl, &path)) continue;
    AddProtectedPlace(path, shell.reason, places);
    if (shell.csidl == kProfileFolder)
      AddProtectedPlace(ParentDirectory(path), "the folder of all user profiles", places);
  }
  WideString place;
  if (ReadWindowsDirectory(&place)) AddProtectedPlace(place, "the Windows folder", places);
  if (ReadSystemDirectory(&place)) AddProtectedPlace(place, "the system folder", places);
  if (ReadTempDirectory(&place)) AddProtectedPlace(place, "the folder for temporary files", places);
}

const char* ProtectedPathRefusal(const WideString& path, ProtectedPlaces* places) {
  const NormalizedPath normalized = NormalizePath(path);
  if (const char* refusal = PathRemovalRefusal(normalized)) return refusal;
  for (ProtectedPlace& place : *places) {
    if (IsSameOrBelow(place.folder.path, normalized)) return place.folder.reason;
    if (!MaySpellWithShortNames(normalized, place.folder.path)) continue;
    if (!place.shortNameRead) ReadShortName(&place);
    if (SpellsWithShortNames(normalized, place)) return place.folder.reason;
  }
  return nullptr;
}
