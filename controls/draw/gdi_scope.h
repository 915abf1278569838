// Pens and brushes live for one stroke group: created, selected, and on
// the way out reselected away and deleted, as every drawing routine of the
// library does.
#pragma once

#include "platform/gdi.h"

namespace velkat10 {

class ObjectScope {
 public:
  ObjectScope(HDC dc, HGDIOBJ object, bool owned = true)
      : dc_(dc), object_(object), previous_(SelectObject(dc, object)), owned_(owned) {}
  ~ObjectScope() { Release(); }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

  // Deselects and deletes now; the result of the deletion.
  BOOL Release() {
    if (dc_ == 0) return result_;
    if (previous_ != 0) SelectObject(dc_, previous_);
    result_ = owned_ ? DeleteObject(object_) : TRUE;
    dc_ = 0;
    return result_;
  }

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ previous_;
  bool owned_;
  BOOL result_ = FALSE;
};

inline HPEN SolidPen(COLORREF colour) { return CreatePen(PS_SOLID, 1, colour); }

}  // namespace velkat10
