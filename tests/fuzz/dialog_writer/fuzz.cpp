// The dialog editor's writing of scripts: for any script the resource
// compiler takes, every dialog the editor exports compiles to the same
// template, and a Save that rewrites every dialog either leaves every
// resource as it was or refuses and leaves the file as it was.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <strings.h>

#include "control_library.h"
#include "fuzz_support.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "script_document.h"
#include "velkat10/editor.h"

namespace {

// The library's flags functions, linked in (no module to load).
const dlgedit::FlagsText& Flags() {
  static const dlgedit::FlagsText flags = [] {
    const HGLOBAL block = LISTCLASSES(nullptr, 0, nullptr, nullptr);
    EditorClassList list;
    std::memcpy(&list, GlobalLock(block), sizeof list);
    GlobalUnlock(block);
    GlobalFree(block);
    return [list](const std::string& className, uint32_t style) -> std::optional<std::string> {
      for (const EditorClassEntry& entry : list.classes)
        if (strcasecmp(className.c_str(), dlgedit::FieldText(entry.className).c_str()) == 0) {
          const auto flagsProc = reinterpret_cast<EditorFlagsProc>(
              reinterpret_cast<void (*)()>(platform::ProcAtFarCode(entry.flags)));
          char text[256];
          flagsProc(style, text, sizeof text);
          return std::string(text);
        }
      return std::nullopt;
    };
  }();
  return flags;
}

const rc::Resource* Find(const rc::CompileResult& result, const rc::Resource& like) {
  for (const rc::Resource& r : result.resources)
    if (r.type.id == like.type.id && r.type.text == like.type.text && r.name.id == like.name.id &&
        r.name.text == like.name.text)
      return &r;
  return nullptr;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = morvelo::fuzz::WriteInput("script.rc", data, size);
  // The library's style header, which written scripts include.
  const rc::CompileOptions options{{STYLE_HEADERS}};
  dlgedit::ScriptDocument document;
  try {
    document = dlgedit::OpenScript(path, options);
  } catch (const rc::CompileError&) {
    return 0;
  }
  const rc::CompileResult original = document.compiled;

  const std::string out = morvelo::fuzz::Root() + "/export.rc";
  for (size_t i = 0; i < document.dialogs.size(); ++i) {
    const std::string text = dlgedit::ExportText(document, static_cast<int>(i), out, Flags());
    rc::CompileResult exported;
    try {
      exported = rc::CompileText(text, out, options);
    } catch (const rc::CompileError&) {
      __builtin_trap();  // the editor wrote what the compiler refuses
    }
    if (exported.resources.size() != 1) __builtin_trap();
    const rc::Resource* before = nullptr;
    for (const rc::Resource& r : original.resources)
      if (r.type.IsNumber() && r.type.id == 5 && Find(exported, r)) before = &r;
    if (!before || Find(exported, *before)->data != before->data) __builtin_trap();
  }

  document.changed.assign(document.dialogs.size(), true);
  const std::string text = Read(path);
  if (dlgedit::SaveScript(document, Flags()).empty()) {
    rc::CompileResult saved;
    try {
      saved = rc::CompileFile(path, options);
    } catch (const rc::CompileError&) {
      __builtin_trap();
    }
    if (saved.resources.size() != original.resources.size()) __builtin_trap();
    for (const rc::Resource& r : original.resources) {
      const rc::Resource* again = Find(saved, r);
      if (!again || again->data != r.data) __builtin_trap();
    }
  } else if (Read(path) != text) {
    __builtin_trap();  // refused, yet the file changed
  }
  return 0;
}
