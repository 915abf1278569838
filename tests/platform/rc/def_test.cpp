// Module definition files: the module's name and description, ordinals
// given and assigned, export options, and the errors a broken file gets.
#include <gtest/gtest.h>

#include <cstring>

#include "deffile.h"

namespace {

// The statements that name segments, the heap or imports are read without error and leave nothing
// in the fields checked here. The module's name comes out in upper case.
TEST(DefFile, ReadsNameOrdinalsAndOptions) {
  const auto def = defgen::ParseDef(R"(; the control library
LIBRARY     velkat10
DESCRIPTION 'Custom control library Veltrano'
EXETYPE     WINDOWS
CODE        PRELOAD MOVEABLE DISCARDABLE
DATA        PRELOAD MOVEABLE SINGLE
HEAPSIZE    1024
SEGMENTS
    _TEXT PRELOAD
EXPORTS
    WEP           @4 RESIDENTNAME
    FIRST                        ; no ordinal: the lowest free one
    SECRET=Hidden @2 NONAME
    SECOND
    WORDS         @9 NODATA 3
IMPORTS
    OTHER.1
)",
                                    "velkat10.def");
  EXPECT_EQ(def.module, "VELKAT10");
  EXPECT_TRUE(def.library);
  EXPECT_EQ(def.description, "Custom control library Veltrano");
  // With 4, 2 and 9 given in the file, FIRST gets 1 and SECOND gets 3, the lowest numbers still
  // free. The exports keep the order of the file and are not sorted by ordinal.
  struct Expected {
    const char* name;
    const char* internal;
    int ordinal;
    bool noName, resident;
  };
  const Expected expected[] = {
      {"WEP", "WEP", 4, false, true},         {"FIRST", "FIRST", 1, false, false}, {"SECRET", "Hidden", 2, true, false},
      {"SECOND", "SECOND", 3, false, false}, {"WORDS", "WORDS", 9, false, false},
  };
  // An ASSERT, because the loop indexes def.exports by the length of the table.
  ASSERT_EQ(def.exports.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(def.exports[i].name, expected[i].name);
    EXPECT_EQ(def.exports[i].internal, expected[i].internal);
    EXPECT_EQ(def.exports[i].ordinal, expected[i].ordinal);
    EXPECT_EQ(def.exports[i].noName, expected[i].noName);
    EXPECT_EQ(def.exports[i].residentName, expected[i].resident);
  }
}

// Each text has one mistake, and the error begins with the file's name and the line. Names are
// compared without regard to case, so A and a clash.
TEST(DefFile, BrokenFilesNameTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"EXPORTS\n  A @1\n", "x.def:1: error: no LIBRARY or NAME"},
      {"LIBRARY L\nEXPORTS\n  A @1\n  B @1\n", "x.def:4: error: the ordinal 1 is given twice"},
      {"LIBRARY L\nEXPORTS\n  A @1\n  a @2\n", "x.def:4: error: a is exported twice"},
      {"LIBRARY L\nEXPORTS\n  A NONAME\n", "x.def:3: error: NONAME needs an ordinal"},
      {"LIBRARY L\nEXPORTS\n  A @0\n", "x.def:3: error: an ordinal is 1 to 65535"},
      {"LIBRARY L\nEXPORTS\n  A @70000\n", "x.def:3: error: an ordinal is 1 to 65535"},
      {"LIBRARY L\nEXPORTS\n  A @1 SOMETIMES\n", "x.def:3: error: unknown export option"},
      {"LIBRARY L\nDESCRIPTION 'open\n", "x.def:2: error: text in quotes is not closed"},
      {"LIBRARY L\nWHATEVER 3\n", "x.def:2: error: unknown statement"},
      {"LIBRARY L\nNAME M\n", "x.def:2: error: the module is named twice"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      defgen::ParseDef(text, "x.def");
      // Reached only when ParseDef accepted the text. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const defgen::DefError& error) {
      // Compares the beginning only, so an error may go on with details after the expected text.
      EXPECT_EQ(std::string(error.what()).substr(0, std::strlen(message)), message) << error.what();
    }
  }
}

// The last argument lists the exports wanted, and an empty list means all but WEP.
TEST(DefFile, ImportStubsCoverTheChosenExportsOnly) {
  const auto def = defgen::ParseDef("LIBRARY LIB\nEXPORTS\n WEP @1\n ONE @2\n TWO @3\n", "lib.def");
  const std::string all = defgen::EmitImports(def, "lib.def", {});
  EXPECT_EQ(all.find(".globl WEP"), std::string::npos) << "the exit procedure is never imported";
  EXPECT_NE(all.find(".globl ONE"), std::string::npos);
  // The table row holds the ordinal, the name and a pointer whose symbol is built from the module
  // and the ordinal.
  EXPECT_NE(all.find("{3, \"TWO\", &morvelo_import_LIB_3}"), std::string::npos);
  // The choice ignores case: "two" selects TWO. A name that is no export throws, so a misspelt one
  // does not pass unnoticed.
  const std::string one = defgen::EmitImports(def, "lib.def", {"two"});
  EXPECT_EQ(one.find(".globl ONE"), std::string::npos);
  EXPECT_NE(one.find(".globl TWO"), std::string::npos);
  EXPECT_THROW(defgen::EmitImports(def, "lib.def", {"THREE"}), defgen::DefError);
}

}  // namespace
