// The generated C++ source: one byte array a resource, the table over them
// and the object that registers the table with the module it is linked
// into.
#include <cstdio>
#include <sstream>

#include "compiler.h"

namespace rc {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    }
  }
  return out + "\"";
}

std::string Name(const ResourceName& name) {
  return name.IsNumber() ? "{nullptr, " + std::to_string(name.id) + "}" : "{" + Quoted(name.text) + ", 0}";
}

}  // namespace

std::string EmitSource(const CompileResult& result, const std::string& scriptName) {
  std::ostringstream out;
  out << "// Compiled from " << scriptName << " by morvelo-rc. Do not edit.\n";
  out << "#include \"platform/resources.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < result.resources.size(); ++i) {
    const auto& data = result.resources[i].data;
    if (data.empty()) continue;
    out << "const uint8_t kData" << i << "[] = {";
    for (size_t b = 0; b < data.size(); ++b) {
      if (b % 16 == 0) out << "\n   ";
      char hex[8];
      std::snprintf(hex, sizeof hex, " 0x%02x,", data[b]);
      out << hex;
    }
    out << "\n};\n\n";
  }
  out << "const platform::rc::CompiledResource kResources[] = {\n";
  for (size_t i = 0; i < result.resources.size(); ++i) {
    const Resource& resource = result.resources[i];
    out << "    {" << Name(resource.type) << ", " << Name(resource.name) << ", ";
    if (resource.data.empty()) out << "nullptr, 0},\n";
    else out << "kData" << i << ", sizeof kData" << i << "},\n";
  }
  if (result.resources.empty()) out << "    {{nullptr, 0}, {nullptr, 0}, nullptr, 0},\n";
  out << "};\n\n";
  out << "const platform::rc::CompiledTable kTable{kResources, " << result.resources.size() << "};\n";
  out << "const platform::rc::TableRegistration kRegistration(kTable);\n\n}  // namespace\n";
  return out.str();
}

}  // namespace rc
