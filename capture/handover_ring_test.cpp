#include "capture/handover_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <semaphore>
#include <thread>
#include <vector>

namespace capture {
namespace {

std::vector<int> PopAll(HandoverRing<int>& ring) {
  std::vector<int> items;
  for (int item; ring.Pop(item);) items.push_back(item);
  return items;
}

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
    ring.Woken();
    for (std::uint32_t item; ring.Pop(item); ++next) inOrder = inOrder && item == next;
    std::this_thread::yield();
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, kItems);
  EXPECT_GT(ring.Dropped(), 0u) << "the producer met a full ring on the way";
  EXPECT_LE(wakes.load(), static_cast<std::uint64_t>(kItems));
}

// Spins for about `iterations` loop turns: a delay finer than any sleep, to shift the two threads
// against each other by a few instructions.
void Spin(unsigned iterations) {
  for (unsigned i = 0; i < iterations; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The race the wake-up protocol must win, played in lockstep so that it is met often: in each round
// the consumer, woken, announces it and looks for items while the producer pushes one and asks
// whether to wake it. Either the consumer finds the item or the producer is told to wake it; an
// item that neither sees would wait in the ring until some later push. With the consumer's
// announcement a plain store, the processor's store buffer lets exactly that happen (a few times
// in 100,000 rounds here). The rounds stop after a few seconds on a machine too busy for them.
TEST(HandoverRing, AnItemPushedWhileTheConsumerWakesIsSeenOrWakesItAgain) {
  constexpr int kRounds = 200000, kStop = -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  HandoverRing<int> ring(8);
  std::atomic<int> round{-1};  // the round both threads are in; -1 before the first
  std::atomic<int> producerDone{-1};
  std::vector<char> wakeAsked(kRounds);
  std::thread producer([&] {
    std::minstd_rand random(1);
    for (int r = 0;; ++r) {
      int current;
      while ((current = round.load(std::memory_order_acquire)) != r && current != kStop) {
      }
      if (current == kStop) break;
      Spin(random() % 64);
      ring.Push(r);
      wakeAsked[r] = ring.WakeNeeded();
      producerDone.store(r, std::memory_order_release);
    }
  });
  std::minstd_rand random(2);
  int lost = 0, rounds = 0;
  for (; rounds < kRounds && (rounds % 1024 != 0 || std::chrono::steady_clock::now() < deadline); ++rounds) {
    const int r = rounds;
    ring.WakeNeeded();  // the wake-up the consumer is answering as the round starts
    round.store(r, std::memory_order_release);
    Spin(random() % 16);
    ring.Woken();
    int item;
    const bool seen = ring.Pop(item);
    while (producerDone.load(std::memory_order_acquire) != r) {
    }
    if (!seen && !wakeAsked[r]) ++lost;
    while (ring.Pop(item)) {
    }
    ring.Woken();
  }
  round.store(kStop, std::memory_order_release);
  producer.join();
  EXPECT_EQ(lost, 0) << "items left waiting without a wake-up, in " << rounds << " rounds";
}

// The consumer as the window's thread is: asleep until woken, then it takes everything and sleeps
// again for a while. Every item must reach it through wake-ups alone: one lost wake-up leaves the
// last items waiting while the consumer sleeps, and the wait for them times out.
TEST(HandoverRing, AConsumerThatSleepsBetweenDrainsIsWokenForEveryItem) {
  constexpr std::uint32_t kItems = 100000;
  HandoverRing<std::uint32_t> ring(1024);
  std::binary_semaphore wake(0);
  std::thread producer([&] {
    std::minstd_rand random(3);
    for (std::uint32_t i = 0; i < kItems; ++i) {
      while (!ring.Push(i)) std::this_thread::yield();
      if (ring.WakeNeeded()) wake.release();
      if (random() % 256 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
    }
  });
  std::minstd_rand random(4);
  std::uint32_t next = 0;
  bool inOrder = true, everyWakeCame = true;
  while (next < kItems && everyWakeCame) {
    everyWakeCame = wake.try_acquire_for(std::chrono::seconds(5));
    ring.Woken();
    for (std::uint32_t item; ring.Pop(item); ++next) inOrder = inOrder && item == next;
    if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 100));
  }
  producer.join();
  EXPECT_TRUE(everyWakeCame) << "items waited with no wake-up after item " << next;
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, kItems);
}

}  // namespace
}  // namespace capture
