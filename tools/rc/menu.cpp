// MENU statements: POPUP and MENUITEM lines with their options, written
// depth first in the 16-bit template layout with MF_END on the last item of
// every level.
#include "platform/resources.h"
#include "script.h"

namespace rc {
namespace {

using namespace platform::rc;

// Compiles a MENU statement in two passes. ReadItems parses a block into a tree of Item, calling
// itself for the block of a popup, and Write then walks the tree to produce the bytes that
// ReadMenu adds to the context. The tree is needed because an item's flags come first in its
// record, and whether it is the last of its level is known only once the level has been read.
struct Item {
  uint16_t flags = 0;
  uint16_t id = 0;
  std::string text;
  std::vector<Item> items;
  bool popup = false;
  Location where;
};

// Options may be separated by commas or just by blanks, in any order. The loop ends at the first
// round that finds none, leaving the cursor on the next statement.
uint16_t ReadOptions(Context& context) {
  struct Option {
    const char* word;
    uint16_t flag;
  };
  static constexpr Option kOptions[] = {{"GRAYED", kMenuGrayed},         {"INACTIVE", kMenuDisabled},
                                        {"CHECKED", kMenuChecked},       {"MENUBREAK", kMenuBreak},
                                        {"MENUBARBREAK", kMenuBarBreak}, {"HELP", kMenuHelp}};
  uint16_t flags = 0;
  Cursor& cursor = context.cursor;
  while (true) {
    const bool comma = cursor.Accept(",");
    bool found = false;
    // The search goes on after a match, so one round can take several options: GRAYED CHECKED is
    // read in a single pass.
    for (const Option& option : kOptions)
      if (cursor.AcceptWord(option.word)) {
        flags |= option.flag;
        found = true;
      }
    if (!found) {
      // A comma promises another option, so a trailing one is an error.
      if (comma) throw CompileError(cursor.Where(), "expected a menu item option (GRAYED, INACTIVE, CHECKED, MENUBREAK, MENUBARBREAK, HELP)");
      return flags;
    }
  }
}

// `where` is the statement or popup that owns the block, used to report an empty one.
std::vector<Item> ReadItems(Context& context, const Location& where) {
  Cursor& cursor = context.cursor;
  context.BeginBlock();
  std::vector<Item> items;
  while (!context.EndBlock()) {
    const Token keyword = cursor.Next();
    Item item;
    item.where = keyword.where;
    if (keyword.IsWord("POPUP")) {
      item.popup = true;
      item.text = context.String("the popup's text");
      item.flags = static_cast<uint16_t>(ReadOptions(context) | kMenuPopup);
      // The popup's options stand before its block, so they must be read first.
      item.items = ReadItems(context, keyword.where);
    } else if (keyword.IsWord("MENUITEM")) {
      // A separator keeps the defaults: no flags, id 0 and empty text, and is written that way.
      if (!cursor.AcceptWord("SEPARATOR")) {
        item.text = context.String("the item's text");
        context.Comma();
        item.id = context.Word("menu item id");
        item.flags = ReadOptions(context);
      }
    } else {
      throw CompileError(keyword.where, "expected POPUP, MENUITEM or END, found \"" + keyword.text + "\"");
    }
    items.push_back(std::move(item));
  }
  // The layout has no way to say "empty": every level ends with an item.
  if (items.empty()) throw CompileError(where, "a menu or popup needs at least one item");
  return items;
}

void Write(ByteWriter& out, const std::vector<Item>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    // The end mark depends on position alone: of three items just the third gets it, and a nested
    // level has its own.
    const uint16_t flags = static_cast<uint16_t>(item.flags | (i + 1 == items.size() ? kMenuEnd : 0));
    out.Word(flags);
    // A popup record has no id word; its children follow its text directly.
    if (!item.popup) out.Word(item.id);
    out.String(item.text);
    if (item.popup) Write(out, item.items);
  }
}

}  // namespace

void ReadMenu(Context& context, const ResourceName& name, const Location& where) {
  context.SkipMemoryOptions();
  const std::vector<Item> items = ReadItems(context, where);
  ByteWriter out;
  out.Word(0);  // version
  out.Word(0);  // header size
  Write(out, items);
  context.Add({{"", kTypeMenu}, name, std::move(out.bytes), where});
}

}  // namespace rc
