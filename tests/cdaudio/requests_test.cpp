// The request layer: what reaches the driver, byte for byte and register
// for register, and how device errors are reported.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cd_fixture.h"
#include "trakdisc/requests.h"

namespace {

using morvelo::test::CdLibraryTest;

// Adds nothing to the fixture but a suite name of its own.
class RequestLayerTest : public CdLibraryTest {};

// Runs first in its program: nothing has asked for the drive letter yet.
TEST_F(RequestLayerTest, RequestsGoToDriveDUntilTheLetterQueryAndItsDriveAfter) {
  std::vector<RealModeCallBlock> calls;
  platform::dpmi::RealModeHandler standIn;
  // The lambda holds standIn by reference because the previous handler is known only once
  // HookInterrupt returns. Each call block is copied before it is passed on, so the list shows the
  // registers as the library set them.
  standIn = platform::dpmi::HookInterrupt(0x2F, [&](RealModeCallBlock& call) {
    calls.push_back(call);
    standIn(call);
  });
  STOPCD();
  platform::mscdex::SetDriveLetter(7);
  WORD count = 0, first = 0;
  EXPECT_EQ(GETCDDRVLETTER(&count, &first), 7);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(STOPCD(), 0x0100);
  platform::mscdex::SetDriveLetter(3);
  // The library keeps the drive between calls, so this query puts it back to 3 for the tests that
  // follow.
  GETCDDRVLETTER(&count, &first);
  // The hook refers to locals of this test, so the driver is installed anew before they go out of
  // scope.
  platform::mscdex::InstallDriver();

  ASSERT_EQ(calls.size(), 4u);
  // MSCDEX function 1510h sends a device request: CX holds the drive, counted from A as 0, and
  // ES:BX points to the request block.
  EXPECT_EQ(calls[0].eax, 0x1510u);
  EXPECT_EQ(calls[0].ecx, 3u);
  EXPECT_EQ(calls[0].ebx, 0u);
  // Four interrupts but two requests: the letter queries, calls 1 and 3, use function 1500h and
  // send no request block.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(calls[0].es, requests[0].segment);
  EXPECT_EQ(LOWORD(calls[1].eax), 0x1500);
  EXPECT_EQ(calls[2].ecx, 7u);
  EXPECT_EQ(trakdisc::CurrentDrive(), 3);
}

TEST_F(RequestLayerTest, EveryRequestAsTheDriverReceivesIt) {
  LONG sector = 0;
  INT16 first = 0, last = 0, control = 0;
  DWORD size = 0, lead = 0, start = 0;
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<BYTE> header;   // request bytes; 0xEE where the control block's segment goes
    std::vector<BYTE> control;  // empty for requests without one
    bool controlInRequest;
  };
  // An IOCTL read is 26 bytes long, though byte 0 holds 13, as it does in the other requests here.
  // Byte 2 is the command.
  std::vector<BYTE> ioctl(26, 0);
  ioctl[0] = 13;
  ioctl[2] = 3;
  // Bytes 14 to 17 hold the control block's address, offset before segment, and bytes 18 and 19
  // its length, low byte first. The segment is known only at run time, so 0xEE marks its place.
  auto withLength = [&](WORD offset, WORD length) {
    auto h = ioctl;
    h[14] = LOBYTE(offset);
    h[15] = HIBYTE(offset);
    h[16] = h[17] = 0xEE;
    h[18] = LOBYTE(length);
    h[19] = HIBYTE(length);
    return h;
  };
  std::vector<BYTE> play(22, 0), stop(22, 0);
  play[0] = stop[0] = 13;
  play[2] = 132;
  stop[2] = 133;
  // 0xE8 and 0x03 are the low and high byte of 1000; the sector count follows from byte 18.
  play[14] = 0xE8, play[15] = 0x03;  // sector 1000
  play[18] = 75;
  const std::vector<BYTE> open = {13, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // OPENCLOSECMD is called with 0x1242, and only the low byte 0x42 reaches the command field; the
  // bytes next to it stay 0.
  const std::vector<BYTE> custom = {13, 0, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {"STOPCD", [] { STOPCD(); }, stop, {}, false},
      {"PLAYCD", [] { PLAYCD(1000, 75); }, play, {}, false},
      {"OPENCLOSECMD", [] { OPENCLOSECMD(0x1242); }, custom, {}, false},
      {"OPENORCLOSEDOOR", [] { OPENORCLOSEDOOR(); }, open, {}, false},
      {"GETAUDIODISKINFO", [&] { GETAUDIODISKINFO(&first, &last, &lead); }, withLength(0, 7), {10, 0, 0, 0, 0, 0, 0},
       false},
      {"GETAUDIOTRACKINFO", [&] { GETAUDIOTRACKINFO(2, &start, &control); }, withLength(0, 7),
       {11, 2, 0, 0, 0, 0, 0}, false},
      {"GETVOLSIZE", [&] { GETVOLSIZE(&size); }, withLength(0, 5), {8, 0, 0, 0, 0}, false},
      {"GETAUDIOHEADPOS", [&] { GETAUDIOHEADPOS(&sector); }, withLength(26, 6), {1, 0, 0, 0, 0, 0}, true},
      {"GET2AUDIOHEADPOS", [&] { GET2AUDIOHEADPOS(&sector); }, withLength(0, 6), {1, 0, 0, 0, 0, 0}, false},
  };
  // GETAUDIOHEADPOS is the one call whose control block lies in the request's own segment,
  // directly behind the 26 bytes, hence its offset of 26. The others use a segment of their own at
  // offset 0.
  for (const Case& c : cases) {
    requests.clear();
    c.call();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    auto got = requests[0].header;
    // The size is tested first because the door requests have only 13 bytes and no byte 16.
    if (c.header.size() >= 18 && c.header[16] == 0xEE) {
      const WORD segment = static_cast<WORD>(got[16] | got[17] << 8);
      if (c.controlInRequest) {
        EXPECT_EQ(segment, requests[0].segment) << c.name;
      } else {
        EXPECT_NE(segment, requests[0].segment) << c.name;
      }
      // With the segment checked, the marker replaces it so that the whole header can be compared
      // at once.
      got[16] = got[17] = 0xEE;
    }
    EXPECT_EQ(got, c.header) << c.name;
    EXPECT_EQ(requests[0].control, c.control) << c.name;
  }

  // READ LONG, from a copy of one block at sector 7.
  requests.clear();
  CdDumpParams params{};
  params.rate = 44100;
  params.bits = 16;
  params.channelMode = Stereo;
  params.startSector = 7;
  // The end sector is exclusive: 7 to 8 is a single sector, which takes a single request.
  params.endSector = 8;
  std::strcpy(params.path, Path("ONE.WAV").c_str());
  DUMPCDAUDIOSECTORS(0, &params);
  ASSERT_EQ(requests.size(), 1u);
  auto got = requests[0].header;
  const WORD buffer = static_cast<WORD>(got[16] | got[17] << 8);
  EXPECT_NE(buffer, requests[0].segment);
  got[16] = got[17] = 0xEE;
  // In a READ LONG request bytes 18 and 19 count the sectors, bytes 20 to 23 give the first one
  // and byte 24 is the read mode, 1 for raw sectors. The count is a full block of 26 although the
  // range covers one sector.
  std::vector<BYTE> readLong(27, 0);
  readLong[0] = 13;
  readLong[2] = 128;
  readLong[16] = readLong[17] = 0xEE;
  readLong[18] = 26;
  readLong[20] = 7;
  readLong[24] = 1;
  EXPECT_EQ(got, readLong);
}

TEST_F(RequestLayerTest, DeviceErrorTextsAndTheLatch) {
  struct Case {
    BYTE code;
    const char* text;
  };
  const Case texts[] = {
      {0, "Write protect violation!"}, {1, "Unknown unit!"},       {2, "Drive not ready!"},
      {3, "Unknown command!"},         {4, "CRC error!"},          {5, "Bad drive request structure length!"},
      {6, "Seek error!"},              {7, "Unknown media!"},      {8, "Sector not found!"},
      {9, "Printer out of paper!"},    {10, "Write fault!"},       {11, "Read fault!"},
      {12, "General failure!"},        {13, "Unknown error code!"}, {14, "Unknown error code!"},
      {15, "Invalid disk change!\nPlease retry!"}, {16, "Unknown error code!"}, {255, "Unknown error code!"},
  };
  // Codes 0 to 12 and 15 have texts of their own; 13, 14 and anything above 15 share the unknown
  // one.
  for (const Case& c : texts) EXPECT_STREQ(trakdisc::DeviceErrorText(c.code), c.text) << int(c.code);

  // The low byte, 2, selects the text, and bit 15 makes it an error.
  EXPECT_TRUE(trakdisc::ReportDeviceError(0x8102));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error occured:\n\rDrive not ready!\n");
  EXPECT_EQ(Boxes()[0].caption, "CD-Drive");
  EXPECT_EQ(Boxes()[0].owner, 0);
  EXPECT_EQ(Boxes()[0].type, MB_SYSTEMMODAL | MB_ICONSTOP);
  // The return value still reports the error when the latch holds back the box.
  EXPECT_TRUE(trakdisc::ReportDeviceError(0x810B));
  EXPECT_EQ(Boxes().size(), 1u) << "a run of errors shows only its first";
  EXPECT_FALSE(trakdisc::ReportDeviceError(0x01FF)) << "bit 15 clear is success, whatever the low byte";
  // The success just before opened the latch, so the code that was silent above is shown now.
  EXPECT_TRUE(trakdisc::ReportDeviceError(0x810B));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Error occured:\n\rRead fault!\n");
}

TEST_F(RequestLayerTest, WithoutDosMemoryNothingIsSentAndEveryExportSaysSo) {
  platform::dpmi::SetFreeBytes(0);
  // Values that a successful call would not leave behind, so the checks after the loop prove that
  // the outputs were not written.
  LONG sector = -7;
  INT16 first = -7, last = -7, control = -7;
  DWORD value = 77;
  struct Case {
    const char* name;
    std::function<DeviceStatus()> call;
    UINT type;
  };
  const UINT info = MB_ICONINFORMATION, stop = MB_SYSTEMMODAL | MB_ICONSTOP;
  const Case cases[] = {
      {"STOPCD", [] { return STOPCD(); }, info},
      {"PLAYCD", [] { return PLAYCD(0, 75); }, info},
      {"OPENCLOSECMD", [] { return OPENCLOSECMD(13); }, info},
      {"GETAUDIODISKINFO", [&] { return GETAUDIODISKINFO(&first, &last, &value); }, info},
      {"GETAUDIOTRACKINFO", [&] { return GETAUDIOTRACKINFO(1, &value, &control); }, info},
      {"GETVOLSIZE", [&] { return GETVOLSIZE(&value); }, info},
      {"GETAUDIOHEADPOS", [&] { return GETAUDIOHEADPOS(&sector); }, stop},
      {"GET2AUDIOHEADPOS", [&] { return GET2AUDIOHEADPOS(&sector); }, stop},
  };
  for (const Case& c : cases) {
    boxes->Clear();
    // The status is a plain 1, without the error bit, so a caller that tests bit 15 alone does not
    // see this failure.
    EXPECT_EQ(c.call(), 1) << c.name;
    // This message is not latched as device errors are: each of the eight calls shows its own box.
    // The two position calls use the stop icon and a system modal box, the others the information
    // icon.
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(Boxes()[0].text, "Could not Allocate Memory") << c.name;
    EXPECT_EQ(Boxes()[0].caption, "Error") << c.name;
    EXPECT_EQ(Boxes()[0].owner, 0) << c.name;
    EXPECT_EQ(Boxes()[0].type, c.type) << c.name;
  }
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(sector, -7);
  EXPECT_EQ(first, -7);
  EXPECT_EQ(last, -7);
  EXPECT_EQ(control, -7);
  EXPECT_EQ(value, 77u);

  // The kept blocks of GET2AUDIOHEADPOS are tried again on the next call.
  platform::dpmi::SetFreeBytes(platform::dpmi::kDefaultFree);
  EXPECT_EQ(GET2AUDIOHEADPOS(&sector), 0x0100);
  // The PLAYCD in the table was not sent, so the head is still at the start.
  EXPECT_EQ(sector, 0);
}

TEST_F(RequestLayerTest, MemoryInfoReport) {
  trakdisc::ShowDpmiMemoryInfo();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Memory Info");
  EXPECT_EQ(Boxes()[0].type, MB_ICONSTOP);
  const std::string& text = Boxes()[0].text;
  // rfind with position 0 can match only at the start, which makes this a test of the prefix.
  EXPECT_EQ(text.rfind("\nFREE MEMORY INFORMATION (-1L means not supported):\n", 0), 0u) << text;
  EXPECT_NE(text.find("largest avail. free block in bytes: 67108864\n"), std::string::npos) << text;
  // 4294967295 is -1 printed as an unsigned 32-bit number, the value that the heading calls not
  // supported.
  EXPECT_NE(text.find("size of paging file/partition in pages: 4294967295\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("COULD NOT GET PAGE SIZE"), std::string::npos);
}

}  // namespace
