#include "capture/raw_mouse_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace capture {
namespace {

// A record as the system writes it: header of `headerSize` bytes, then the data.
struct RecordSpec {
  std::uint32_t type;
  std::size_t headerSize;
  std::uint64_t device;
  std::uint16_t buttonFlags;
  std::size_t dataSize = kRawMouseSize;
  std::int32_t dx = 0, dy = 0;
};

std::vector<std::byte> Batch(const std::vector<RecordSpec>& records) {
  std::vector<std::byte> batch;
  for (const RecordSpec& layout : records) {
    const std::size_t start = batch.size();
    const std::uint32_t size = static_cast<std::uint32_t>(layout.headerSize + layout.dataSize);
    batch.resize(start + ((size + 7) & ~std::size_t{7}), std::byte{0xEE});
    std::memcpy(&batch[start], &layout.type, 4);
    std::memcpy(&batch[start + 4], &size, 4);
    std::memcpy(&batch[start + 8], &layout.device, layout.headerSize == kRawHeaderSize64 ? 8 : 4);
    std::memset(&batch[start + layout.headerSize], 0, layout.dataSize);
    if (layout.dataSize >= 6) std::memcpy(&batch[start + layout.headerSize + 4], &layout.buttonFlags, 2);
    if (layout.dataSize >= 20) {
      std::memcpy(&batch[start + layout.headerSize + 12], &layout.dx, 4);
      std::memcpy(&batch[start + layout.headerSize + 16], &layout.dy, 4);
    }
  }
  return batch;
}

std::vector<RawMouseRecord> Read(const std::vector<std::byte>& batch, std::uint32_t count,
                                 std::uint32_t* read = nullptr) {
  std::vector<RawMouseRecord> records;
  const std::uint32_t n =
      ForEachRawMouse(batch, count, [&](const RawMouseRecord& record) { records.push_back(record); });
  if (read) *read = n;
  return records;
}

struct LayoutCase {
  const char* name;
  std::size_t headerSize;
};

class RawMouseBatchLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(RawMouseBatchLayout, ReadsEveryMouseRecordInOrderAndSkipsOthers) {
  const std::size_t header = GetParam().headerSize;
  const auto batch = Batch({{kRawTypeMouse, header, 0x1234, kRawLeftDown},
                            {1 /* keyboard */, header, 0x99, 0xFFFF, 16},
                            {kRawTypeMouse, header, 0x5678, kRawRightDown | kRawLeftUp},
                            {kRawTypeMouse, header, 0x1234, 0, kRawMouseSize, -3, 7},
                            {kRawTypeMouse, header, 0x1234, 0}});
  std::uint32_t read = 0;
  const auto records = Read(batch, 5, &read);
  EXPECT_EQ(read, 5u);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].device, 0x1234u);
  EXPECT_EQ(records[0].buttonFlags, kRawLeftDown);
  EXPECT_EQ(records[1].device, 0x5678u);
  EXPECT_EQ(records[1].buttonFlags, kRawRightDown | kRawLeftUp);
  EXPECT_EQ(records[2].buttonFlags, 0);
  EXPECT_EQ(records[2].dx, -3);
  EXPECT_EQ(records[2].dy, 7);
  EXPECT_FALSE(records[0].Empty() || records[1].Empty() || records[2].Empty());
  EXPECT_TRUE(records[3].Empty()) << "a report of nothing";
}

INSTANTIATE_TEST_SUITE_P(Headers, RawMouseBatchLayout,
                         testing::Values(LayoutCase{"Native32", kRawHeaderSize32},
                                         LayoutCase{"Native64OrWow64", kRawHeaderSize64}),
                         [](const auto& info) { return info.param.name; });

TEST(RawMouseBatch, NeverReadsPastTheBatch) {
  auto batch =
      Batch({{kRawTypeMouse, kRawHeaderSize64, 7, kRawLeftDown}, {kRawTypeMouse, kRawHeaderSize64, 8, kRawRightDown}});
  std::uint32_t read = 0;
  EXPECT_EQ(Read(batch, 5, &read).size(), 2u) << "more records asked for than the batch holds";
  EXPECT_EQ(read, 2u);

  const std::uint32_t tooLarge = 4096;
  std::memcpy(&batch[4], &tooLarge, 4);
  EXPECT_TRUE(Read(batch, 2, &read).empty()) << "a size beyond the batch ends the walk";
  EXPECT_EQ(read, 0u);

  const std::uint32_t tooSmall = 3;
  std::memcpy(&batch[4], &tooSmall, 4);
  EXPECT_TRUE(Read(batch, 2).empty()) << "a size shorter than a header ends the walk";

  EXPECT_TRUE(Read({}, 3).empty());
  const std::vector<std::byte> stub(10, std::byte{0});
  EXPECT_TRUE(Read(stub, 1).empty());
}

TEST(RawMouseBatch, AMouseRecordTooShortForItsDataIsSkipped) {
  const auto batch = Batch(
      {{kRawTypeMouse, kRawHeaderSize32, 7, kRawLeftDown, 8}, {kRawTypeMouse, kRawHeaderSize32, 9, kRawRightDown}});
  const auto records = Read(batch, 2);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].device, 9u);
}

}  // namespace
}  // namespace capture
