// Descriptor requests through a hub in the fake world: the request block, the three exports'
// copies, short and overlong answers, null outputs and refusals.
#include "device_library/hub_descriptor_request.h"

#include <optional>

#include "device_library/device_library.h"
#include "device_library/fake/test_support.h"
#include "device_library/fake/usb_test_world.h"

namespace device_library::fake {
namespace {

// Which of the three exports a row calls.
enum class Export { Write, Read, ReadEx };
// Fill byte for the data buffer: any byte an export did not write keeps this value.
constexpr uint8_t kUnwritten = 0xEE;
// Sentinel for the count: still this value afterwards means the count was never written.
constexpr uint16_t kReceivedUnset = 0xBEEF;

// String descriptor 2 in US English: "ABC".
const std::vector<uint8_t> kProductString = {8, 3, 'A', 0, 'B', 0, 'C', 0};

// One descriptor request row: the hub and port asked, the raw arguments passed to the export,
// whether data or count is null, and the expected result, data bytes and count.
struct Request {
  const char* name;
  void (*shape)(FakeWorld&);
  Export which;
  std::u16string hub;
  uint32_t port, wValue, wIndex, wLength;
  bool nullData, nullReceived;
  uint8_t result;
  std::vector<uint8_t> written;  // the bytes of data written, in full (the rest stays unwritten)
  uint16_t received;             // kReceivedUnset: untouched
};
void PrintTo(const Request& r, std::ostream* os) { *os << r.name; }

void Nothing(FakeWorld&) {}
// The device descriptor the fake world reports for that vendor and product, as a vector so rows
// can compare it.
std::vector<uint8_t> Descriptor(uint16_t vid, uint16_t pid) {
  const auto d = MakeDeviceDescriptor(vid, pid);
  return {d.begin(), d.end()};
}
// The answer followed by zeros up to size, which is what Read copies past a short answer from the
// zero-filled block.
std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size, 0);
  return bytes;
}
// The first size bytes, for answers cut to wLength.
std::vector<uint8_t> Head(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// wValue follows the USB rule of descriptor type in the high byte and index in the low: 0x0100 is
// the device descriptor, 0x0302 string 2; wIndex 0x0409 is US English.
const Request kRequests[] = {
    {"ReadExDeviceDescriptorWithRoomToSpare", Nothing, Export::ReadEx, kRA, 1, 0x0100, 0, 255, false, false, 1,
     Descriptor(0x09DA, 0x1111), 18},
    {"ReadCopiesWLengthWithZerosPastTheAnswer", Nothing, Export::Read, kRA, 1, 0x0100, 0, 40, false, false, 1,
     Padded(Descriptor(0x09DA, 0x1111), 40), kReceivedUnset},
    {"ReadExStringDescriptorCutToWLength",
     Nothing,
     Export::ReadEx,
     kHB,
     4,
     0x0302,
     0x0409,
     4,
     false,
     false,
     1,
     {8, 3, 'A', 0},
     4},
    {"HighBitsOfTheSixteenBitArgumentsIgnored", Nothing, Export::ReadEx, kHB, 4, 0x10302, 0x30409, 0x10008, false,
     false, 1, kProductString, 8},
    {"ZeroLengthCopiesNothing", Nothing, Export::Read, kRA, 1, 0x0100, 0, 0, false, false, 1, {}, kReceivedUnset},
    {"ReadExWithNullDataStillCounts", Nothing, Export::ReadEx, kRA, 1, 0x0100, 0, 255, true, false, 1, {}, 18},
    {"ReadExWithNullReceivedActsAsRead", Nothing, Export::ReadEx, kRA, 1, 0x0100, 0, 20, false, true, 1,
     Padded(Descriptor(0x09DA, 0x1111), 20), kReceivedUnset},
    {"WriteOnlyReportsTheOutcome", Nothing, Export::Write, kRA, 1, 0x0100, 0, 18, false, false, 1, {}, kReceivedUnset},
    {"EmptyPortRefuses", Nothing, Export::ReadEx, kRA, 4, 0x0100, 0, 18, false, false, 0, {}, kReceivedUnset},
    {"UnsupportedDescriptorStalls",
     Nothing,
     Export::ReadEx,
     kRA,
     1,
     0x0600,
     0,
     10,
     false,
     false,
     0,
     {},
     kReceivedUnset},
    {"NoSuchHub", Nothing, Export::Read, u"USB#NONE", 1, 0x0100, 0, 18, false, false, 0, {}, kReceivedUnset},
    {"HubThatDoesNotOpen",
     [](FakeWorld& w) { w.hubs.at(kRA).opens = false; },
     Export::ReadEx,
     kRA,
     1,
     0x0100,
     0,
     18,
     false,
     false,
     0,
     {},
     kReceivedUnset},
    // A driver that reports success with less than the 12-byte header: no data, nothing copied.
    {"ShortSuccessCopiesNothingReadEx",
     [](FakeWorld& w) { w.PortAt(kRA, 1).descriptorBytesReturned = 8; },
     Export::ReadEx,
     kRA,
     1,
     0x0100,
     0,
     18,
     false,
     false,
     1,
     {},
     0},
    {"ShortSuccessCopiesNothingRead",
     [](FakeWorld& w) { w.PortAt(kRA, 1).descriptorBytesReturned = 8; },
     Export::Read,
     kRA,
     1,
     0x0100,
     0,
     18,
     false,
     false,
     1,
     {},
     kReceivedUnset},
    {"HeaderOnlySuccessReadExCountsZero",
     [](FakeWorld& w) { w.PortAt(kRA, 1).descriptorBytesReturned = 12; },
     Export::ReadEx,
     kRA,
     1,
     0x0100,
     0,
     18,
     false,
     false,
     1,
     {},
     0},
    // A driver that reports more than it was asked for: held to wLength.
    {"OverlongAnswerHeldToWLength", [](FakeWorld& w) { w.PortAt(kRA, 1).descriptorBytesReturned = 12 + 10 + 50; },
     Export::ReadEx, kRA, 1, 0x0100, 0, 10, false, false, 1, Head(Descriptor(0x09DA, 0x1111), 10), 10},
};

// Fixture for the descriptor request table, over a fresh fake world.
class DescriptorRequestTest : public FakeWorldTest, public testing::WithParamInterface<Request> {};

TEST_P(DescriptorRequestTest, CopiesWhatTheHubAnswered) {
  const Request& r = GetParam();
  BuildReferenceUsbWorld(world);
  // The product string is keyed by (wValue << 16) | wIndex, so rows asking for string 2 in US
  // English on HB:4 get "ABC".
  world.PortAt(kHB, 4).descriptors[(0x0302u << 16) | 0x0409] = kProductString;
  r.shape(world);
  // 300 bytes, more than any row's wLength, so a copy past wLength would overwrite a kUnwritten
  // byte.
  std::vector<uint8_t> data(300, kUnwritten);
  uint16_t received = kReceivedUnset;
  uint8_t* dataArg = r.nullData ? nullptr : data.data();
  uint16_t* receivedArg = r.nullReceived ? nullptr : &received;
  uint8_t result = 0;
  switch (r.which) {
    case Export::Write:
      result = Write(r.hub.c_str(), r.port, r.wValue, r.wIndex, r.wLength);
      break;
    case Export::Read:
      result = Read(r.hub.c_str(), r.port, r.wValue, r.wIndex, r.wLength, dataArg);
      break;
    case Export::ReadEx:
      result = ReadEx(r.hub.c_str(), r.port, r.wValue, r.wIndex, r.wLength, dataArg, receivedArg);
      break;
  }
  EXPECT_EQ(result, r.result);
  EXPECT_EQ(received, r.received);
  const std::vector<uint8_t> written(data.begin(), data.begin() + static_cast<ptrdiff_t>(r.written.size()));
  EXPECT_EQ(written, r.written);
  // Every byte past the expected data must be untouched; for instance, a ReadEx with wLength 4
  // must leave byte 4 onward alone.
  for (size_t i = r.written.size(); i < data.size(); ++i) ASSERT_EQ(data[i], kUnwritten) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Requests, DescriptorRequestTest, testing::ValuesIn(kRequests),
                         [](const auto& info) { return info.param.name; });

using DescriptorBlockTest = FakeWorldTest;

// ReadEx makes one zero-filled allocation of 12 header bytes plus wLength 18 (30 bytes). The same
// block goes out as both input and output, with args[3] the port number 4, and CancelIo runs
// before the one CloseHandle.
TEST_F(DescriptorBlockTest, OneZeroFilledBlockGoesOutAsInputAndOutputAndTheHubIsClosed) {
  BuildReferenceUsbWorld(world);
  std::array<uint8_t, 18> data{};
  uint16_t received = 0;
  ASSERT_EQ(ReadEx(kHB.c_str(), 4, 0x0100, 0, 18, data.data(), &received), 1);
  const auto opens = world.CallsOf(Call::CreateFileW);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(Narrow(opens[0].text), Narrow(u"\\\\.\\" + kHB));
  EXPECT_EQ(opens[0].args, (std::array<uint32_t, 4>{kGenericWrite, kFileShareWrite, kOpenExisting, 0}));
  const auto allocs = world.CallsOf(Call::LocalAlloc);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].args, (std::array<uint32_t, 4>{kLmemZeroInit, 30, 0, 0}));
  const auto requests = world.CallsOf(Call::DeviceIoControl);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].args, (std::array<uint32_t, 4>{usb::kIoctlGetDescriptorFromNodeConnection, 30, 30, 4}));
  EXPECT_EQ(world.CallCount(Call::CancelIo), 1u);
  EXPECT_EQ(world.CallCount(Call::CloseHandle), 1u);
  EXPECT_EQ(data[8], 0xDA);  // idVendor 0x09DA, little-endian
  EXPECT_EQ(data[9], 0x09);
}

TEST_F(DescriptorBlockTest, PrefixIsAddedAlsoToANameThatCarriesIt) {
  BuildReferenceUsbWorld(world);
  EXPECT_EQ(Write((u"\\\\.\\" + kRA).c_str(), 1, 0x0100, 0, 18), 0);
  EXPECT_EQ(Narrow(world.CallsOf(Call::CreateFileW).at(0).text), Narrow(u"\\\\.\\\\\\.\\" + kRA));
  // A null hub name is refused with 0.
  EXPECT_EQ(Write(nullptr, 1, 0x0100, 0, 18), 0);
}

// Called directly, the request returns its block: connection index at offset 0, request type 0x80
// and GET_DESCRIPTOR 6 at 4 and 5, wValue at 6 and wLength at 10, with data from byte 12.
TEST_F(DescriptorBlockTest, IssuedRequestYieldsTheFilledBlockOrNothing) {
  BuildReferenceUsbWorld(world);
  const Handle hub =
      world.CreateFileW((u"\\\\.\\" + kRA).c_str(), kGenericWrite, kFileShareWrite, nullptr, kOpenExisting, 0, nullptr);
  uint16_t received = kReceivedUnset;
  {
    LocalBuffer block = IssuePortDescriptorRequest(world, hub, 1, &received, 0x0100, 0, 64);
    ASSERT_TRUE(block);
    // 12 header bytes plus wLength 64 gives 76.
    EXPECT_EQ(block.size(), 76u);
    EXPECT_EQ(Load32(block.data(), 0), 1u);
    EXPECT_EQ(block.data()[4], 0x80);
    EXPECT_EQ(block.data()[5], 0x06);
    EXPECT_EQ(Load16(block.data(), 6), 0x0100);
    EXPECT_EQ(Load16(block.data(), 10), 64);
    EXPECT_EQ(block.data()[12], 18);
    // The 18-byte descriptor ends at byte 30, and the rest of the zero-filled block stays zero.
    EXPECT_EQ(block.data()[12 + 18], 0);
    EXPECT_EQ(received, 18);
  }
  received = kReceivedUnset;
  // The empty port 4 makes the request fail: the block is empty and the count is left unwritten.
  EXPECT_FALSE(IssuePortDescriptorRequest(world, hub, 4, &received, 0x0100, 0, 64));
  EXPECT_EQ(received, kReceivedUnset);
  world.CloseHandle(hub);
}

}  // namespace
}  // namespace device_library::fake
