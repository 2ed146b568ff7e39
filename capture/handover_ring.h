// A fixed-size ring that hands items from one producer thread to one consumer thread without a
// lock or an allocation. A push into a full ring is refused and counted, never blocks: the
// producer is the mouse hook, which must return at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace capture {

template <typename T>
class HandoverRing {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied between threads as plain values");

 public:
  // Room for `capacity` items, rounded up to a power of two; all of it is allocated here.
  explicit HandoverRing(std::size_t capacity) : mask_(RoundUp(capacity) - 1), items_(new T[mask_ + 1]) {}
  HandoverRing(const HandoverRing&) = delete;
  HandoverRing& operator=(const HandoverRing&) = delete;

  std::size_t Capacity() const { return mask_ + 1; }

  // Producer only. False, and the item counted as dropped, when the ring is full.
  bool Push(const T& item) noexcept {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) > mask_) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    items_[tail & mask_] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer only. False when the ring is empty.
  bool Pop(T& item) noexcept {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    item = items_[head & mask_];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Items refused because the ring was full, since it was made.
  std::uint64_t Dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

  // One wake-up for any number of pushes: the producer asks after its pushes whether the consumer
  // must be woken (true only for the first time since the consumer last called Woken), and the
  // consumer calls Woken before it pops everything. Both are read-modify-writes of the one flag,
  // so one of the two comes later in the flag's order and sees the other: either the producer's
  // exchange reads the consumer's false and it wakes the consumer again, or the consumer's exchange
  // reads the producer's true and, acquiring it, sees the pushed tail in its pops. A plain store in
  // Woken would allow neither (a store followed by a load may be reordered, even on x86: the store
  // waits in the store buffer while the load reads the old tail), and an item could wait.
  bool WakeNeeded() noexcept { return !wakePending_.exchange(true, std::memory_order_acq_rel); }
  void Woken() noexcept { wakePending_.exchange(false, std::memory_order_acq_rel); }
  // The wake-up could not be delivered: the next push asks again.
  void WakeFailed() noexcept { wakePending_.store(false, std::memory_order_release); }

 private:
  static std::size_t RoundUp(std::size_t capacity) {
    std::size_t size = 1;
    while (size < capacity) size <<= 1;
    return size;
  }

  const std::size_t mask_;
  const std::unique_ptr<T[]> items_;
  alignas(64) std::atomic<std::size_t> head_{0};  // next item to pop; written by the consumer
  alignas(64) std::atomic<std::size_t> tail_{0};  // next free slot; written by the producer
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<bool> wakePending_{false};
};

}  // namespace capture
