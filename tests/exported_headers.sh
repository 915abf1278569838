#!/usr/bin/env bash
# The libraries are built with hidden visibility: a declaration in an
# interface header is exported only when the header marks it. Every
# interface header of the layer and of the two libraries must.
#
#   exported_headers.sh SOURCE_DIR
cd "${1:?usage: exported_headers.sh SOURCE_DIR}" || exit 1
status=0
for header in platform/include/platform/*.h controls/include/velkat10/*.h cdaudio/include/trakdisc/*.h; do
  grep -q '^#pragma once' "$header" || continue  # tables and macros only
  if ! grep -q '^#pragma GCC visibility push(default)' "$header" ||
     ! grep -q '^#pragma GCC visibility pop' "$header"; then
    echo "$header: the declarations are not between #pragma GCC visibility push(default) and pop"
    status=1
  fi
done
exit $status
