// Style values written back as style expressions of resource scripts: the
// window bits by their WS_ names, the class's own bits by its names (the
// library classes by their flags texts), and whatever no name covers as a
// number, so that compiling the text gives the value again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dlgedit {

// A library class's flags text for a style; nothing for other classes.
using FlagsText = std::function<std::optional<std::string>(const std::string& className, uint32_t style)>;

enum class StyleOwner { Dialog, Control };

// `classCode` is the template's predefined class (0x80 BUTTON ... 0x85
// COMBOBOX) or 0 for `className`. A control's text leaves out WS_CHILD and
// WS_VISIBLE, which CONTROL statements add, and says NOT for them when the
// style lacks them.
std::string StyleExpression(StyleOwner owner, uint8_t classCode, const std::string& className, uint32_t style,
                            const FlagsText& flags);

}  // namespace dlgedit
