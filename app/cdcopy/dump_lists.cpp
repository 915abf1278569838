// The format lists of the copy dialog, read into the settings record, and
// the dialog's own writes into the time edits.
#include <cstdlib>

#include "cdcopy/cdcopy.h"
#include "cdcopy/dump_lists.h"
#include "platform/user.h"
#include "platform/user_controls.h"
#include "settings/settings.h"

namespace {

// Translates between the format lists and the settings record by item index, so a text array and
// its value array must keep the same order and length. Filling selects the item for the stored
// value and reading stores the selected item's value. The writes into the time edits raise a flag
// that the dialog's EN_CHANGE handler checks.
constexpr const char* kBitsItems[] = {"8 bit", "16 bit"};
constexpr INT16 kBitsValues[] = {8, 16};
constexpr const char* kRateItems[] = {"11025 Hz", "22050 Hz", "44100 Hz"};
constexpr DWORD kRateValues[] = {11025, 22050, 44100};
// The index is itself the stored mode, so reordering these items changes what saved settings mean.
constexpr const char* kChannelItems[] = {"Mono", "Mono Phase", "Left", "Right", "Stereo"};
constexpr int kChannelCount = 5;

bool writingEdit = false;

// Stored 32000 lies 9950 from 22050 and 12100 from 44100, so index 1 wins; on a tie the earlier
// item stays.
template <typename T, size_t N>
int NearestItem(const T (&values)[N], long stored) {
  int best = 0;
  for (size_t i = 1; i < N; ++i)
    if (std::labs(static_cast<long>(values[i]) - stored) < std::labs(static_cast<long>(values[best]) - stored))
      best = static_cast<int>(i);
  return best;
}

template <size_t N>
void Fill(HWND dialog, int id, const char* const (&items)[N], int selected) {
  const HWND list = GetDlgItem(dialog, id);
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  for (const char* item : items) SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int Selected(HWND dialog, int id) {
  return static_cast<int>(SendMessage(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

}  // namespace

// A stored value without an item of its own selects the nearest item, so
// every list has a value to give back.
void FillFormatLists(HWND dialog) {
  Fill(dialog, IDC_CD_BITS, kBitsItems, NearestItem(kBitsValues, settings.cdCopyBits));
  Fill(dialog, IDC_CD_RATE, kRateItems, NearestItem(kRateValues, static_cast<long>(settings.cdCopyRate)));
  int mode = settings.cdCopyChannelMode;
  if (mode < 0) mode = 0;
  if (mode >= kChannelCount) mode = kChannelCount - 1;
  Fill(dialog, IDC_CD_CHANNEL, kChannelItems, mode);
}

void ReadFormatLists(HWND dialog) {
  // CB_GETCURSEL gives a negative index when nothing is selected; the stored value then stays.
  const int bits = Selected(dialog, IDC_CD_BITS);
  if (bits >= 0 && bits < 2) settings.cdCopyBits = kBitsValues[bits];
  const int rate = Selected(dialog, IDC_CD_RATE);
  if (rate >= 0 && rate < 3) settings.cdCopyRate = kRateValues[rate];
  const int mode = Selected(dialog, IDC_CD_CHANNEL);
  if (mode >= 0 && mode < kChannelCount) settings.cdCopyChannelMode = static_cast<INT16>(mode);
}

void WriteTimeEdit(HWND dialog, int id, LONG sector) {
  char text[32];
  DiscTimeText(sector, text);
  // EN_CHANGE arrives inside SetWindowText, so the flag has to be up for just that call.
  writingEdit = true;
  SetWindowText(GetDlgItem(dialog, id), text);
  writingEdit = false;
}

bool WritingTimeEdit() { return writingEdit; }
