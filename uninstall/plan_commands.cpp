#include "uninstall/plan_commands.h"

#include <algorithm>

#include "uninstall/plan_fields.h"

namespace {

bool IsCommand(const WideString& token, const WideChar* word) {
  return Compare(token.Data(), word, false) == 0;
}

bool IsSeparator(WideChar c) { return c == u'\\' || c == u'/'; }

WideString RegistryItem(const WideString& root, const WideString& key, const WideString& value) {
  if (value.Length() == 0) return WideString::Formatted(u"%s\\%s", root.Data(), key.Data());
  return WideString::Formatted(u"%s\\%s, value \"%s\"", root.Data(), key.Data(), value.Data());
}

// The key of a command with its one operand, as PlanLineKey gives it for that line.
WideString CommandKey(const WideChar* word, const WideString& operand) {
  StringList fields;
  fields.Add(WideString(word));
  fields.Add(operand);
  return PlanLineKey(fields, 0, 2);
}

// Notes what became of the item of a command whose line has the given key: a failed or refused
// item is named for the user, and every item still there keeps its record in the log.
void Count(ItemResult result, const WideString& item, const WideString& key,
           PlanOutcome* outcome) {
  if (result < 0) outcome->failed.Add(item);
  if (result != kItemRemoved && result != kItemAbsent && result != kItemScheduled)
    outcome->stayed.Add(key);
}

// How much of an unreadable line the support log shows.
constexpr uint32_t kShownLineCharacters = 300;

void Unreadable(int32_t number, const WideChar* line, uint32_t length, PlanOutcome* outcome) {
  WideString text = WideString::Formatted(u"line %d: ", number);
  const bool cut = length > kShownLineCharacters;
  text.Append(line, static_cast<int>(cut ? kShownLineCharacters : length));
  if (cut) text.Append(u"...");
  outcome->unreadable.Add(text);
  outcome->failed.Add(WideString::Formatted(u"line %d of the removal plan, which could not be read",
                                            number));
}

struct Deferred {
  StringList emptyDirectories;
  StringList trees;
};

// Carries out one line's fields; false when they are no command with its operands.
bool RunLine(const StringList& fields, const PlanEffects& effects, Deferred* deferred,
             PlanOutcome* outcome) {
  const WideString& word = fields[0];
  const int32_t operands = fields.Count() - 1;
  const bool isDel = IsCommand(word, u"del");
  const bool isRd = IsCommand(word, u"rd");
  const bool isTree = IsCommand(word, u"rmtree");
  const bool isDelete = IsCommand(word, u"regdelete");
  const bool isRevert = IsCommand(word, u"regrevert");
  const bool isDropBackup = IsCommand(word, u"regdropbackup");
  const WideString line = PlanLineKey(fields, 0, fields.Count());
  if (IsCommand(word, u"package") && operands == 1) {
    outcome->packages.Add(fields[1]);
    return true;
  }
  if (IsCommand(word, kUnregistrationFailedCommand) && operands == 1) {
    outcome->failed.Add(ComponentRegistrationItem(fields[1]));
    return true;
  }
  if ((isDel || isRd || isTree) && operands == 1) {
    const WideString& path = fields[1];
    if (isDel) Count(effects.deleteFile(effects.context, path), path, line, outcome);
    if (isRd) deferred->emptyDirectories.Add(path);
    if (isTree) deferred->trees.Add(path);
    return true;
  }
  if ((isDelete || isRevert) && operands == 3) {
    const WideString& root = fields[1];
    const WideString& key = fields[2];
    const WideString& value = fields[3];
    const ItemResult result = isDelete ? effects.deleteRegistry(effects.context, root, key, value)
                                       : effects.revertRegistry(effects.context, root, key, value);
    Count(result, RegistryItem(root, key, value), line, outcome);
    return true;
  }
  if (isDropBackup && operands == 3) {
    if (effects.dropBackup)
      Count(effects.dropBackup(effects.context, fields[1], fields[2], fields[3]),
            RegistryItem(fields[1], fields[2], fields[3]), line, outcome);
    return true;
  }
  if (IsCommand(word, u"regrd") && operands == 2) {
    const WideString& root = fields[1];
    const WideString& key = fields[2];
    Count(effects.removeEmptyKey(effects.context, root, key), RegistryItem(root, key, WideString()),
          line, outcome);
    return true;
  }
  return false;
}

// Removes the empty directories of paths deepest first; those that still held something are
// added to *kept when it is given.
void RemoveEmptyDirectories(const StringList& paths, const PlanEffects& effects,
                            PlanOutcome* outcome, StringList* kept) {
  // A parent recorded before its child would still hold the child when its turn came.
  IndexList order;
  DeepestFirst(paths, &order);
  for (int32_t index : order) {
    const WideString& path = paths[index];
    const ItemResult result = effects.removeEmptyDirectory(effects.context, path);
    if (result == kItemRefused) Count(result, path, CommandKey(u"rd", path), outcome);
    if (result == kItemFailed && kept) kept->Add(path);
  }
}

}  // namespace

WideString ComponentRegistrationItem(const WideString& path) {
  return WideString::Formatted(u"%s (still registered as a component)", path.Data());
}

WideString PlanLineKey(const StringList& fields, int32_t first, int32_t count) {
  WideString key(u"");
  for (int32_t i = first; i < first + count && i < fields.Count(); ++i) {
    const WideString& field = fields[i];
    if (i != first) key.Append(u"\x0001");
    // The command word in any case; the operands as written.
    const WideString text = i == first ? FoldedAZ(field) : field;
    if (text.Length() != 0) key.Append(text.Data(), static_cast<int>(text.Length()));
  }
  return key;
}

int32_t PathDepth(const WideString& path) {
  const WideChar* text = path.Data();
  int32_t end = static_cast<int32_t>(path.Length());
  while (end > 0 && IsSeparator(text[end - 1])) --end;
  int32_t depth = 0;
  for (int32_t i = 0; i < end; ++i)
    if (IsSeparator(text[i])) ++depth;
  return depth;
}

void DeepestFirst(const StringList& paths, IndexList* order) {
  order->SetSize(0, true);
  IndexList depth;
  for (int32_t i = 0; i < paths.Count(); ++i) {
    order->Add(i);
    depth.Add(PathDepth(paths[i]));
  }
  std::stable_sort(order->begin(), order->end(),
                   [&depth](int32_t a, int32_t b) { return depth[a] > depth[b]; });
}

void RunPlanCommands(const WideString& text, const PlanEffects& effects, PlanOutcome* outcome) {
  Deferred deferred;
  StringList fields;
  const WideChar* chars = text.Data();
  const uint32_t length = text.Length();
  int32_t number = 0;
  for (uint32_t start = 0; start < length;) {
    uint32_t end = start;
    while (end < length && chars[end] != u'\n') ++end;
    ++number;
    const bool read = SplitPlanLine(chars + start, end - start, &fields);
    if (!read || (fields.Count() != 0 && !RunLine(fields, effects, &deferred, outcome)))
      Unreadable(number, chars + start, end - start, outcome);
    start = end + 1;
  }
  StringList kept;
  RemoveEmptyDirectories(deferred.emptyDirectories, effects, outcome, &kept);
  for (const WideString& tree : deferred.trees)
    Count(effects.removeTree(effects.context, tree), tree, CommandKey(u"rmtree", tree), outcome);
  // A recorded directory that held a confirmed tree is empty only now.
  if (deferred.trees.Count() != 0) RemoveEmptyDirectories(kept, effects, outcome, nullptr);
}
