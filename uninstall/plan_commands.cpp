#include "uninstall/plan_commands.h"

#include <algorithm>

namespace {

bool IsCommand(const WideString& token, const WideChar* word) {
  return Compare(token.Data(), word, false) == 0;
}

bool IsSeparator(WideChar c) { return c == u'\\' || c == u'/'; }

WideString RegistryItem(const WideString& root, const WideString& key, const WideString& value) {
  if (value.Length() == 0) return WideString::Formatted(u"%s\\%s", root.Data(), key.Data());
  return WideString::Formatted(u"%s\\%s, value \"%s\"", root.Data(), key.Data(), value.Data());
}

void Count(ItemResult result, const WideString& item, PlanOutcome* outcome) {
  if (result == kItemFailed) outcome->failed.Add(item);
}

}  // namespace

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

void RunPlanCommands(const StringList& tokens, const PlanEffects& effects, PlanOutcome* outcome) {
  StringList emptyDirectories;
  StringList trees;
  const int32_t count = tokens.Count();
  for (int32_t i = 0; i < count;) {
    const WideString& word = tokens[i];
    const bool isDel = IsCommand(word, u"del");
    const bool isRd = IsCommand(word, u"rd");
    const bool isTree = IsCommand(word, u"rmtree");
    const bool isDelete = IsCommand(word, u"regdelete");
    const bool isRevert = IsCommand(word, u"regrevert");
    if (isDel || isRd || isTree) {
      if (i + 1 >= count) break;
      const WideString& path = tokens[i + 1];
      if (isDel) Count(effects.deleteFile(effects.context, path), path, outcome);
      if (isRd) emptyDirectories.Add(path);
      if (isTree) trees.Add(path);
      i += 2;
    } else if (isDelete || isRevert) {
      if (i + 3 >= count) break;
      const WideString& root = tokens[i + 1];
      const WideString& key = tokens[i + 2];
      const WideString& value = tokens[i + 3];
      const ItemResult result = isDelete ? effects.deleteRegistry(effects.context, root, key, value)
                                         : effects.revertRegistry(effects.context, root, key, value);
      Count(result, RegistryItem(root, key, value), outcome);
      i += 4;
    } else {
      ++i;
    }
  }
  // A parent recorded before its child would still hold the child when its turn came.
  IndexList order;
  DeepestFirst(emptyDirectories, &order);
  for (int32_t index : order) effects.removeEmptyDirectory(effects.context, emptyDirectories[index]);
  for (const WideString& tree : trees) Count(effects.removeTree(effects.context, tree), tree, outcome);
}
