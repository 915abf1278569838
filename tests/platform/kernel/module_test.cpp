// The module loader on the fixture libraries and programs built beside the
// tests (tests/platform/rc/modules): start-up and WEP, exports by name and
// by ordinal, import binding and its failures, the program entry.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../rc/modules/modtest.h"
#include "morvelo/test_support.h"
#include "platform/kernel.h"

namespace {

std::vector<int> wepCodes;
void RecordWep(int code) { wepCodes.push_back(code); }

class ModuleTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    wepCodes.clear();
  }
  // Through void(*)(), the one function type any other converts to without
  // a warning, as callers of GetProcAddress must.
  template <typename Proc>
  static Proc As(FARPROC proc) {
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
  }
  template <typename Proc>
  static Proc Get(HINSTANCE module, LPCSTR name) {
    return As<Proc>(GetProcAddress(module, name));
  }
  // Runs a fixture program on this test's root; its exit code and output.
  std::pair<int, std::string> Run(const std::string& program) {
    const std::string command = "MORVELO_ROOT='" + dir.string() + "' '" + platform::ProgramFolder() + "/" + program + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> chunk;
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }
};

TEST_F(ModuleTest, LibrariesStartExportAndEndAsTheirDefinitionSays) {
  const HINSTANCE library = LoadLibrary("MODTEST.DLL");
  ASSERT_GE(library, HINSTANCE_ERROR) << platform::LastLoadError();
  EXPECT_EQ(Get<decltype(&MODSTARTS)>(library, "MODSTARTS")(), 1);
  EXPECT_EQ(Get<decltype(&MODSTARTEDAS)>(library, "MODSTARTEDAS")(), library) << "LibMain gets the instance";

  // By name in any case and by ordinal give the same procedure.
  const FARPROC byName = GetProcAddress(library, "TimesTen");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(10)), byName);
  EXPECT_EQ(As<decltype(&TIMESTEN)>(byName)(7), 70);
  EXPECT_EQ(Get<decltype(&SUMARGS)>(library, MAKEINTRESOURCE(11))(3, 1, 2, 3), 6);
  // NONAME: by ordinal only.
  EXPECT_EQ(GetProcAddress(library, "SECRET"), nullptr);
  ASSERT_NE(GetProcAddress(library, MAKEINTRESOURCE(12)), nullptr);
  EXPECT_EQ(Get<decltype(&SECRET)>(library, MAKEINTRESOURCE(12))(), 4711);
  // Defined in the library but not exported; and an ordinal nobody has.
  EXPECT_EQ(GetProcAddress(library, "LibMain"), nullptr);
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(99)), nullptr);

  EXPECT_EQ(GetModuleHandle("MODTEST"), library);
  EXPECT_EQ(GetModuleHandle("modtest.dll"), library);
  EXPECT_EQ(LoadLibrary("modtest"), library) << "the same module, counted twice";
  EXPECT_EQ(GetModuleUsage(library), 2);
  EXPECT_EQ(Get<decltype(&MODSTARTS)>(library, "MODSTARTS")(), 1) << "started once";

  // Its resources are its own, not the program's.
  char text[32];
  EXPECT_EQ(LoadString(library, 1, text, sizeof text), 16);
  EXPECT_STREQ(text, "from the library");
  EXPECT_EQ(LoadString(GetModuleHandle(nullptr), 1, text, sizeof text), 0);

  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileName(library, path, sizeof path), 0);
  EXPECT_EQ(platform::ResolvePath(path), std::filesystem::canonical(platform::ProgramFolder() + "/modtest.so").string());

  Get<decltype(&SETWEPHOOK)>(library, "SETWEPHOOK")(RecordWep);
  FreeLibrary(library);
  EXPECT_TRUE(wepCodes.empty()) << "still in use";
  FreeLibrary(library);
  EXPECT_EQ(wepCodes, std::vector<int>{WEP_FREE_DLL});
  EXPECT_EQ(GetModuleHandle("MODTEST"), 0);
  EXPECT_EQ(GetModuleUsage(library), 0);
  FreeLibrary(library);  // a stale handle is harmless
}

TEST_F(ModuleTest, LoadFailuresReturnTheirErrorCodes) {
  EXPECT_EQ(LoadLibrary("NOWHERE.DLL"), LOADERR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadLibrary(""), LOADERR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadLibrary("C:\\NOFOLDER\\X.DLL"), LOADERR_FILE_NOT_FOUND);

  // Found in the Windows system directory, but no module at all.
  morvelo::test::WriteFileBytes(Path("drive_c/WINDOWS/SYSTEM/JUNK.DLL"), {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  EXPECT_EQ(LoadLibrary("JUNK.DLL"), LOADERR_INVALID_MODULE);
  EXPECT_FALSE(platform::LastLoadError().empty());

  // LibMain says no: the library is not left loaded and its WEP never runs.
  EXPECT_EQ(LoadLibrary("MODREFUSE.DLL"), LOADERR_INIT_FAILED);
  EXPECT_EQ(GetModuleHandle("MODREFUSE"), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ModuleTest, ImportsBindByOrdinalAndFollowTheImporter) {
  const HINSTANCE importer = LoadLibrary("MODIMP.DLL");
  ASSERT_GE(importer, HINSTANCE_ERROR) << platform::LastLoadError();
  const HINSTANCE imported = GetModuleHandle("MODTEST");
  ASSERT_NE(imported, 0) << "binding loaded the library imported from";
  EXPECT_EQ(GetModuleUsage(imported), 1);
  // Through the stubs: a plain, a NONAME and a variadic import.
  EXPECT_EQ(Get<LONG(PASCAL*)(LONG)>(importer, "IMPCALL")(3), 30 + 4711);
  EXPECT_EQ(Get<LONG(PASCAL*)()>(importer, "IMPSUM")(), 10);

  Get<decltype(&SETWEPHOOK)>(imported, "SETWEPHOOK")(RecordWep);
  FreeLibrary(importer);
  EXPECT_EQ(wepCodes, std::vector<int>{WEP_FREE_DLL}) << "the imported library went with its last importer";
  EXPECT_EQ(GetModuleHandle("MODTEST"), 0);
}

TEST_F(ModuleTest, AMissingOrdinalStopsTheImporterNamingModuleAndOrdinal) {
  EXPECT_EQ(LoadLibrary("MODSTALE.DLL"), LOADERR_INIT_FAILED);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string& text = Boxes()[0].text;
  EXPECT_NE(text.find("MODTEST"), std::string::npos) << text;
  EXPECT_NE(text.find("ordinal 77"), std::string::npos) << text;
  EXPECT_NE(text.find("MODSTALE"), std::string::npos) << text;
  EXPECT_EQ(GetModuleHandle("MODSTALE"), 0);
  EXPECT_EQ(GetModuleHandle("MODTEST"), 0) << "nothing stays loaded for a module that did not start";
}

TEST_F(ModuleTest, ProgramsBindTheirImportsBeforeWinMain) {
  const auto [code, output] = Run("modprog");
  EXPECT_EQ(code, 42) << output;
  const auto [staleCode, staleOutput] = Run("modprog_stale");
  EXPECT_EQ(staleCode, 1);
  EXPECT_NE(staleOutput.find("MODTEST has no export with ordinal 77 (VANISHED)"), std::string::npos) << staleOutput;
}

// Code linked into a host program is started by no loader: its imports
// bind on their first call. Each case runs in a process of its own.
TEST_F(ModuleTest, ImportsOfCodeNoLoaderStartedBindOnTheirFirstCall) {
  auto open = [](const char* file) {
    platform::SetMessageBoxPresenter(std::make_shared<platform::ConsoleMessageBoxPresenter>());
    return dlopen((platform::ProgramFolder() + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
  };
  EXPECT_EXIT(
      {
        void* importer = open("modimp.so");
        // The variadic import first: its arguments pass the resolver intact.
        const LONG sum = reinterpret_cast<LONG(PASCAL*)()>(dlsym(importer, "IMPSUM"))();
        const LONG call = reinterpret_cast<LONG(PASCAL*)(LONG)>(dlsym(importer, "IMPCALL"))(3);
        std::exit(sum == 10 && call == 30 + 4711 && GetModuleHandle("MODTEST") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_DEATH(
      {
        void* importer = open("modstale.so");
        reinterpret_cast<LONG(PASCAL*)()>(dlsym(importer, "STALECALL"))();
      },
      "The library MODTEST has no export with ordinal 77 \\(VANISHED\\), which MODSTALE imports");
}

struct EntrySeen {
  HINSTANCE instance = 0, previous = 0;
  std::string commandLine;
  int show = 0;
} seen;

int PASCAL RecordingWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  seen = {instance, previous, commandLine, show};
  return 7;
}

TEST_F(ModuleTest, TheEntryGetsInstanceCommandLineShowAndPreviousInstance) {
  char arg0[] = "prog", arg1[] = "-x", arg2[] = "two words";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  EXPECT_EQ(platform::RunProgram(RecordingWinMain, 3, argv), 7);
  EXPECT_EQ(seen.instance, GetModuleHandle(nullptr));
  EXPECT_EQ(seen.previous, 0);
  EXPECT_EQ(seen.commandLine, "-x \"two words\"");
  EXPECT_EQ(seen.show, 1);  // SW_SHOWNORMAL
  // Host arguments are UTF-8; the program reads Windows-1252.
  char utf8[] = "caf\xC3\xA9 \xE2\x82\xAC.wav";
  char* named[] = {arg0, utf8, nullptr};
  platform::RunProgram(RecordingWinMain, 2, named);
  EXPECT_EQ(seen.commandLine, "\"caf\xE9 \x80.wav\"");

  // A running copy holds the program's lock, named for the module, in the
  // root's run folder, or in the user's runtime folder when there is one.
  std::string module = std::filesystem::read_symlink("/proc/self/exe").stem().string();
  for (char& c : module) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string keptRuntime = runtime ? runtime : "";
  for (const bool withRuntime : {false, true}) {
    if (withRuntime) setenv("XDG_RUNTIME_DIR", (dir / "xdg-run").c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder = platform::RunFolder();
    EXPECT_EQ(folder.parent_path(), withRuntime ? dir / "xdg-run" : dir) << folder;
    std::filesystem::create_directories(folder);
    const int held = ::open((folder / (module + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(platform::RunProgram(RecordingWinMain, 1, argv), 7);
    EXPECT_EQ(seen.previous, platform::kPreviousInstance);
    EXPECT_EQ(seen.commandLine, "");
    ::close(held);
    platform::RunProgram(RecordingWinMain, 1, argv);
    EXPECT_EQ(seen.previous, 0) << "the lock goes with the copy that held it";
  }
  if (runtime) setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
