// Profile files: the private .INI files of the programs and WIN.INI. A file
// named without a folder lives in the Windows directory. Sections and keys
// compare without regard to case; a write keeps every other line of the
// file where it was, and replaces the file only once the new one is
// complete, so a failed write leaves the old file as it was.
#pragma once

#include "platform/windef.h"

#pragma GCC visibility push(default)

// The key's value read as a decimal integer (a leading '-' allowed) and
// kept to 16 bits as the original did, so that a value written from a
// sign-extended 16-bit field reads back as that field; `defaultValue` when
// the key, the section or the file is missing, or the value is empty.
UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);

// The key's value (surrounding quotes removed), or `defaultValue` when it is
// missing, cut to size-1 characters; returns the characters copied. A null
// key lists the section's keys, a null section lists the sections: each
// name ends with a zero and the list with a second one.
int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                                   LPCSTR file);

// Creates the file, the section and the key as needed. A null value deletes
// the key, a null key the whole section. Names and values that would not
// read back (a line break anywhere, '=' in a key, ']' in a section) are
// refused: FALSE, file untouched.
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// The same on WIN.INI.
UINT WINAPI GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
int WINAPI GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
BOOL WINAPI WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

#pragma GCC visibility pop
