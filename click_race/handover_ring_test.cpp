/*
 * Tests for HandoverRing<T>. They check first-in-first-out order through a fixed ring, including
 * when it wraps. A push onto a full ring is refused and counted in Dropped. A requested capacity
 * is rounded up, for example 3 to 4. WakeNeeded, Woken and WakeFailed together ask for one wake-up
 * per sleep of the consumer. The last test hands a long stream of items from a producer thread to
 * the consumer thread.
 */
#include "click_race/handover_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace click_race {
namespace {

// Pops until Pop returns false, keeping the items in the order they were popped.
std::vector<int> PopAll(HandoverRing<int>& ring) {
  std::vector<int> items;
  for (int item; ring.Pop(item);) items.push_back(item);
  return items;
}

// Capacity 4 and three items per round, so the positions wrap around within a few rounds. The 15
// items must come out as 0 to 14.
TEST(HandoverRing, KeepsOrderAcrossTheWrap) {
  HandoverRing<int> ring(4);
  std::vector<int> popped;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ring.Push(round * 3 + i));
    for (int item : PopAll(ring)) popped.push_back(item);
  }
  std::vector<int> expected(15);
  for (int i = 0; i < 15; ++i) expected[i] = i;
  EXPECT_EQ(popped, expected);
  EXPECT_EQ(ring.Dropped(), 0u);
}

// Dropped counts refused pushes: two here. A pop frees exactly one slot.
TEST(HandoverRing, AFullRingRefusesAndCountsWhatItDropped) {
  HandoverRing<int> ring(3);
  ASSERT_EQ(ring.Capacity(), 4u) << "rounded up to a power of two";
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ring.Push(i));
  EXPECT_FALSE(ring.Push(4));
  EXPECT_FALSE(ring.Push(5));
  EXPECT_EQ(ring.Dropped(), 2u);
  int item = -1;
  ASSERT_TRUE(ring.Pop(item));
  EXPECT_EQ(item, 0);
  EXPECT_TRUE(ring.Push(6)) << "room again after one pop";
  EXPECT_EQ(PopAll(ring), (std::vector<int>{1, 2, 3, 6}));
  EXPECT_FALSE(ring.Pop(item));
  EXPECT_EQ(ring.Dropped(), 2u);
}

// The first push asks for a wake-up. Later pushes do not, until Woken is called. WakeFailed asks
// for it again.
TEST(HandoverRing, OneWakeUpUntilTheConsumerHasBeenWoken) {
  HandoverRing<int> ring(8);
  ring.Push(1);
  EXPECT_TRUE(ring.WakeNeeded());
  ring.Push(2);
  EXPECT_FALSE(ring.WakeNeeded()) << "the first wake-up is still on its way";
  ring.Woken();
  EXPECT_EQ(PopAll(ring), (std::vector<int>{1, 2}));
  ring.Push(3);
  EXPECT_TRUE(ring.WakeNeeded()) << "a push after the consumer woke wakes it again";
  ring.WakeFailed();
  EXPECT_TRUE(ring.WakeNeeded()) << "a wake-up that could not be posted is asked for again";
}

// A producer and a consumer on two threads: every item arrives once, in order, through a ring
// much smaller than the stream, and the consumer sleeps only when it has been told nothing waits.
TEST(HandoverRing, TwoThreadsPassEveryItemInOrder) {
  // 200000 items through 64 slots, so the producer is bound to meet a full ring. It yields and
  // retries, and each refusal adds to Dropped. There is at most one wake-up per push, hence the
  // upper bound.
  constexpr std::uint32_t kItems = 200000;
  HandoverRing<std::uint32_t> ring(64);
  std::atomic<std::uint64_t> wakes{0};
  std::thread producer([&] {
    for (std::uint32_t i = 0; i < kItems; ++i) {
      while (!ring.Push(i)) std::this_thread::yield();
      if (ring.WakeNeeded()) wakes.fetch_add(1);
    }
  });
  std::uint32_t next = 0;
  bool inOrder = true;
  while (next < kItems) {
    // Woken comes before draining, so a push that lands after the drain still reports that a
    // wake-up is needed.
    ring.Woken();
    // next counts the popped items. Any item that is not equal to next clears inOrder.
    for (std::uint32_t item; ring.Pop(item); ++next) inOrder = inOrder && item == next;
    std::this_thread::yield();
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, kItems);
  EXPECT_GT(ring.Dropped(), 0u) << "the producer met a full ring on the way";
  EXPECT_LE(wakes.load(), static_cast<std::uint64_t>(kItems));
}

}  // namespace
}  // namespace click_race
