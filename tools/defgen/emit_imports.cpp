// The import stubs: for each import a symbol with the export's name, so
// the importer's call sites stay plain calls, that jumps through a slot
// bound by ordinal when the importer starts. The jump touches no argument
// and no return value, so any signature (also variadic) passes through.
// Until bound, a slot points at a second stub that hands the slot to the
// layer's resolver, which binds on the first call.
#include <strings.h>

#include <sstream>

#include "deffile.h"

namespace defgen {
namespace {

struct Architecture {
  const char* condition;
  const char* jump;  // through slot %1
  const char* lazy;  // slot %1 to the resolver
};

// An indirect-branch landing pad first, for hosts that enforce them. The
// resolver is reached through the GOT, not a PLT stub, so the register
// holding the slot survives.
constexpr Architecture kArchitectures[] = {
    {"defined(__x86_64__)", "  endbr64\n  jmp *%1(%rip)\n",
     "  endbr64\n  lea %1(%rip), %r11\n  jmp *morvelo_resolve_import@GOTPCREL(%rip)\n"},
    {"defined(__aarch64__)", "  hint #34\n  adrp x16, %1\n  ldr x16, [x16, #:lo12:%1]\n  br x16\n",
     "  hint #34\n  adrp x9, %1\n  add x9, x9, #:lo12:%1\n  adrp x16, :got:morvelo_resolve_import\n"
     "  ldr x16, [x16, #:got_lo12:morvelo_resolve_import]\n  br x16\n"},
};

std::string Replace(std::string text, const std::string& slot) {
  for (size_t at; (at = text.find("%1")) != std::string::npos;) text.replace(at, 2, slot);
  return text;
}

void Function(std::ostringstream& out, const std::string& name, const std::string& body) {
  out << "  .globl " << name << "\n  .hidden " << name << "\n  .type " << name << ", %function\n  .p2align 4\n"
      << name << ":\n" << body << "  .size " << name << ", .-" << name << "\n";
}

}  // namespace

std::string EmitImports(const DefFile& def, const std::string& defName, const std::vector<std::string>& only) {
  std::vector<const Export*> imports;
  for (const std::string& name : only) {
    const Export* found = nullptr;
    for (const Export& entry : def.exports)
      if (strcasecmp(entry.name.c_str(), name.c_str()) == 0) found = &entry;
    if (!found) throw DefError(defName, 0, def.module + " exports no " + name);
    imports.push_back(found);
  }
  if (only.empty())
    for (const Export& entry : def.exports)
      if (strcasecmp(entry.name.c_str(), "WEP") != 0) imports.push_back(&entry);

  auto suffix = [&](const Export* entry) { return def.module + "_" + std::to_string(entry->ordinal); };
  std::ostringstream out;
  out << "// Imports from " << def.module << ", from " << defName << " by morvelo-defgen. Do not edit.\n";
  out << "#include \"platform/module.h\"\n\n";
  out << "#define MORVELO_HIDDEN __attribute__((visibility(\"hidden\")))\n\nextern \"C\" {\n\n";
  for (const Export* entry : imports) {
    out << "MORVELO_HIDDEN void morvelo_lazy_" << suffix(entry) << "();\n";
    out << "MORVELO_HIDDEN platform::ImportSlot morvelo_import_" << suffix(entry) << " = &morvelo_lazy_" << suffix(entry)
        << ";\n";
  }
  out << "\n}  // extern \"C\"\n\n";

  bool first = true;
  for (const Architecture& architecture : kArchitectures) {
    out << (first ? "#if " : "#elif ") << architecture.condition << "\n";
    first = false;
    out << "asm(R\"(\n  .pushsection .text.morvelo_imports,\"ax\",%progbits\n";
    for (const Export* entry : imports) {
      const std::string slot = "morvelo_import_" + suffix(entry);
      Function(out, entry->name, Replace(architecture.jump, slot));
      Function(out, "morvelo_lazy_" + suffix(entry), Replace(architecture.lazy, slot));
    }
    out << "  .popsection\n)\");\n";
  }
  out << "#else\n#error \"import stubs are written for x86-64 and AArch64 hosts\"\n#endif\n\nnamespace {\n\n";

  out << "const platform::ImportEntry kImports[] = {\n";
  for (const Export* entry : imports)
    out << "    {" << entry->ordinal << ", \"" << entry->name << "\", &morvelo_import_" << suffix(entry) << "},\n";
  if (imports.empty()) out << "    {0, \"\", nullptr},\n";
  out << "};\n\n";
  out << "const platform::ImportTable kTable{\"" << def.module << "\", kImports, " << imports.size() << "};\n";
  out << "const platform::ImportRegistration kRegistration(kTable);\n\n}  // namespace\n";
  return out.str();
}

}  // namespace defgen
