// The export table source: linked into the library, it registers the
// library's ordinals and names with the layer when the library is loaded.
#include <sstream>

#include "deffile.h"

namespace defgen {

std::string EmitExports(const DefFile& def, const std::string& defName) {
  std::ostringstream out;
  out << "// Export table of " << def.module << ", from " << defName << " by morvelo-defgen. Do not edit.\n";
  out << "#include \"platform/module.h\"\n\nnamespace {\n\n";
  out << "const platform::ExportEntry kExports[] = {\n";
  for (const Export& entry : def.exports) {
    std::string flags = "0";
    if (entry.noName && entry.residentName) flags = "platform::kExportNoName | platform::kExportResidentName";
    else if (entry.noName) flags = "platform::kExportNoName";
    else if (entry.residentName) flags = "platform::kExportResidentName";
    out << "    {" << entry.ordinal << ", \"" << entry.name << "\", \"" << entry.internal << "\", " << flags << "},\n";
  }
  if (def.exports.empty()) out << "    {0, \"\", \"\", 0},\n";
  out << "};\n\n";
  std::string description;
  for (char c : def.description) {
    if (c == '"' || c == '\\') description += '\\';
    description += c;
  }
  out << "const platform::ExportTable kTable{\"" << def.module << "\", \"" << description << "\", kExports, "
      << def.exports.size() << "};\n";
  out << "const platform::ExportRegistration kRegistration(kTable);\n\n}  // namespace\n";
  return out.str();
}

}  // namespace defgen
