// The request layer: DOS blocks, the DPMI real-mode call and the device
// requests to the CD driver through interrupt 2Fh.
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/mscdex_request.h"
#include "trakdisc/requests.h"

namespace request = platform::mscdex::request;

namespace {

// Requests go to D: until the first drive-letter query.
constexpr WORD kDriveBeforeQuery = 3;

// Drives count from 0 for A:, which makes 3 D:.
WORD currentDrive = kDriveBeforeQuery;
// Shared by the drive query and the device requests. Registers that a call does not set keep what
// the previous call left, so calls must not overlap.
RealModeCallBlock realModeCallBlock;
WORD errorShown = 0;
bool lastRequestSent = true;

}  // namespace

namespace trakdisc {

// GlobalDosAlloc packs two names for the same memory: 0x12340567 means segment 0x1234 for the
// real-mode driver and selector 0x0567 for access from here. On failure `block` is left as it was.
bool AllocateDosBlock(DWORD size, DosBlock& block) {
  const DWORD both = GlobalDosAlloc(size);
  if (both == 0) return false;
  block.selector = LOWORD(both);
  block.segment = HIWORD(both);
  block.bytes = static_cast<BYTE FAR*>(platform::SelectorPointer(block.selector));
  return true;
}

void ResetRequestState() {
  currentDrive = kDriveBeforeQuery;
  errorShown = 0;
  lastRequestSent = true;
  ResetQueries();
}

// Clearing the block makes a second free do nothing.
void FreeDosBlock(DosBlock& block) {
  if (block.selector) GlobalDosFree(block.selector);
  block = DosBlock{};
}

// The host writes the registers after the interrupt back into `call`, where the caller finds its
// results.
void SimulateRealModeInterrupt(BYTE interrupt, RealModeCallBlock& call) {
  DPMIREGS regs{};
  regs.ax = DPMI_SIMULATE_REAL_MODE_INTERRUPT;
  regs.bx = interrupt;  // BH = 0: no flags
  regs.cx = 0;          // no stack words to copy
  regs.esdi = &call;
  DPMI_Int31(&regs);
}

void QueryDriveLetters(WORD& count, WORD& first) {
  realModeCallBlock.eax = request::kDriveCheck;
  SimulateRealModeInterrupt(request::kMultiplexInterrupt, realModeCallBlock);
  count = LOWORD(realModeCallBlock.ebx);
  first = LOWORD(realModeCallBlock.ecx);
  currentDrive = first;
}

// ES:BX must point to the request, so BX is 0 and ES the block's segment. The request must be
// filled in beforehand; the driver puts its status into the block, which is why the result is read
// from there and not from a register.
DeviceStatus SendDeviceRequest(const DosBlock& block) {
  realModeCallBlock.eax = request::kDeviceRequest;
  realModeCallBlock.ecx = static_cast<DWORD>(static_cast<int32_t>(static_cast<int16_t>(currentDrive)));
  realModeCallBlock.ebx = 0;
  realModeCallBlock.es = block.segment;
  SimulateRealModeInterrupt(request::kMultiplexInterrupt, realModeCallBlock);
  return GetWord(block.bytes + request::kStatusAt);
}

// The table covers codes 0 to 15, and the bound check sends 16 and above to the general text.
LPCSTR DeviceErrorText(BYTE code) {
  static const char* const texts[] = {
      "Write protect violation!", "Unknown unit!",      "Drive not ready!",   "Unknown command!",
      "CRC error!",               "Bad drive request structure length!", "Seek error!",
      "Unknown media!",           "Sector not found!",  "Printer out of paper!", "Write fault!",
      "Read fault!",              "General failure!",   "Unknown error code!", "Unknown error code!",
      "Invalid disk change!\nPlease retry!",
  };
  return code < sizeof texts / sizeof texts[0] ? texts[code] : "Unknown error code!";
}

// Status 0x8002 has bit 15 set and code 2, so it reports "Drive not ready!". A status without the
// error bit rearms the message box.
bool ReportDeviceError(DeviceStatus status) {
  if (!(status & CDSTATUS_ERROR)) {
    errorShown = 0;
    return false;
  }
  char text[128];
  wsprintf(text, "Error occured:\n\r%s\n", DeviceErrorText(LOBYTE(status)));
  // A run of failing requests shows only its first error.
  if (!errorShown) MessageBox(0, text, "CD-Drive", MB_SYSTEMMODAL | MB_ICONSTOP);
  errorShown = 1;
  return true;
}

WORD CurrentDrive() { return currentDrive; }
bool LastRequestSent() { return lastRequestSent; }
void NoteRequestSent(bool sent) { lastRequestSent = sent; }

}  // namespace trakdisc
