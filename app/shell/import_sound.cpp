// File > Import: any sound file the layer's conversion service reads,
// converted to 8-bit mono 22050 Hz PCM WAVE beside it (or where the user
// says, when that folder is closed or the name taken) with the progress
// window, then loaded as Open loads a file.
#include "shell/import_sound.h"

#include <string>

#include "platform/acm.h"
#include "platform/dosdir.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "shell/file_dialogs.h"
#include "shell/peers.h"
#include "shell/shell.h"
#include "velkat10/progress.h"

namespace {

constexpr const char* kCaption = "Import";

// The service names the file by its host path (UTF-8); the box names it as
// the user chose it and gives the service's reason.
void Complain(HWND window, const std::string& dosPath, const std::string& hostPath, const std::string& error) {
  std::string reason = error;
  if (const size_t at = error.find(hostPath + ": "); !hostPath.empty() && at != std::string::npos)
    reason = error.substr(at + hostPath.size() + 2);
  const std::string text = "Can't import " + dosPath + ": " + (reason.empty() ? "it can't be read." : reason);
  MessageBox(window, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool Exists(const std::string& dosPath) {
  struct _stat info {};
  return _stat(dosPath.c_str(), &info) == 0;
}

bool WritableFolder(const std::string& dosFolder) {
  struct _stat info {};
  return _stat(dosFolder.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) && (info.st_mode & _S_IWRITE);
}

// NAME.WAV beside the source, in the case its extension was written in.
std::string BesideSource(const std::string& source, std::string* folder) {
  const size_t slash = source.find_last_of("\\/:");
  *folder = slash == std::string::npos ? std::string(".") : source.substr(0, slash + (source[slash] == ':'));
  const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  bool lower = false;
  for (size_t i = dot == std::string::npos ? name.size() : dot; i < name.size(); ++i)
    lower = lower || (name[i] >= 'a' && name[i] <= 'z');
  return source.substr(0, slash == std::string::npos ? 0 : slash + 1) + stem + (lower ? ".wav" : ".WAV");
}

bool SameFile(const std::string& a, const std::string& b) {
  const auto hostA = platform::ResolvePath(a.c_str());
  const auto hostB = platform::ResolvePath(b.c_str());
  return hostA && hostB && *hostA == *hostB;
}

// The converted file's DOS path: beside the source when it may go there,
// else as the user names it; empty when the user cancels.
std::string ChooseTarget(HWND window, const std::string& source) {
  std::string folder;
  const std::string beside = BesideSource(source, &folder);
  if (WritableFolder(folder) && !Exists(beside)) return beside;
  char chosen[FILE_DIALOG_PATH_SIZE];
  lstrcpyn(chosen, beside.c_str(), sizeof chosen);
  while (AskSaveFileName(window, chosen)) {
    // The source stays as it is: a conversion never replaces its own input.
    if (!SameFile(chosen, source)) return chosen;
    MessageBox(window, "The converted sound can't replace the file it is made from. Choose another name.",
               kCaption, MB_OK | MB_ICONEXCLAMATION);
  }
  return {};
}

// The service counts frames in 64 bits, the protocol in 32.
bool Step(uint64_t done, uint64_t total) {
  if (total <= done) total = done + 1;
  while (total > 0x7FFFFFFF) {
    done >>= 1;
    total >>= 1;
  }
  return NEXTSLIDE(static_cast<LONG>(done), static_cast<LONG>(total)) != 0;
}

bool Convert(HWND window, const std::string& source, const std::string& target) {
  const auto hostSource = platform::ResolvePath(source.c_str());
  const auto hostTarget = platform::ResolvePath(target.c_str());
  if (!hostSource || !hostTarget) {
    Complain(window, source, {}, "the path can't be found.");
    return false;
  }
  platform::acm::PcmWaveTarget format;  // 8-bit mono 22050 Hz, dithered
  const HCURSOR previousCursor = SetCursor(LoadCursor(0, IDC_WAIT));
  INITSLIDER(window, "Import", "Converting the sound...");
  const platform::acm::ConvertResult result =
      platform::acm::ConvertToPcmWave(*hostSource, *hostTarget, format, [](uint64_t done, uint64_t total) {
        return Step(done, total);
      });
  EXITSLIDER();
  SetCursor(previousCursor);
  if (result.status == platform::acm::ConvertStatus::Failed) {
    // The reason may be the target's (a full disk): the box names both.
    Complain(window, source + " as " + target, *hostSource, result.error);
  }
  return result.status == platform::acm::ConvertStatus::Converted;
}

}  // namespace

void ImportSound(HWND window) {
  RequestPlayerStop();
  char chosen[FILE_DIALOG_PATH_SIZE];
  lstrcpyn(chosen, currentFilePath, sizeof chosen);
  if (!AskImportFileName(window, chosen)) return;
  const std::string source = chosen;
  std::string why;
  const auto host = platform::ResolvePath(source.c_str());
  if (!host || !platform::acm::QuerySoundFile(*host, &why)) {
    Complain(window, source, host ? *host : std::string(), why.empty() ? "the file can't be found." : why);
    return;
  }
  const std::string target = ChooseTarget(window, source);
  if (target.empty() || !Convert(window, source, target)) return;
  char kept[sizeof currentFilePath];
  lstrcpy(kept, currentFilePath);
  lstrcpyn(currentFilePath, target.c_str(), sizeof currentFilePath);
  if (!LoadCurrentFile()) lstrcpy(currentFilePath, kept);
}
