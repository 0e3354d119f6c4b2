// Values that both threads touch outside the step and frame copies.
#pragma once

#include <atomic>

// One value written by one thread while the other may read it: a relaxed atomic that reads and
// writes like the plain value. The hand-over words that order other memory are std::atomic with
// release stores and acquire loads instead.
template <class T>
class Shared {
 public:
  constexpr Shared() noexcept : value_{} {}
  constexpr Shared(T v) noexcept : value_(v) {}  // NOLINT: reads like the plain value
  Shared(const Shared& other) noexcept : value_(other.Get()) {}
  Shared& operator=(const Shared& other) noexcept { Set(other.Get()); return *this; }
  Shared& operator=(T v) noexcept { Set(v); return *this; }
  operator T() const noexcept { return Get(); }  // NOLINT
  T Get() const noexcept { return value_.load(std::memory_order_relaxed); }
  void Set(T v) noexcept { value_.store(v, std::memory_order_relaxed); }
  Shared& operator+=(T d) noexcept { Set(Get() + d); return *this; }
  Shared& operator-=(T d) noexcept { Set(Get() - d); return *this; }
  Shared& operator*=(T d) noexcept { Set(Get() * d); return *this; }
  // Adds in one indivisible step: a value the other thread stores meanwhile is never overwritten.
  void AtomicAdd(T d) noexcept { value_.fetch_add(d, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
};

// A hand-over word: release stores, acquire loads.
template <class T>
class HandOver {
 public:
  constexpr HandOver(T v) noexcept : value_(v) {}  // NOLINT
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver& other) noexcept { Store(other.Load()); return *this; }
  HandOver& operator=(T v) noexcept { Store(v); return *this; }
  operator T() const noexcept { return Load(); }  // NOLINT
  T Load() const noexcept { return value_.load(std::memory_order_acquire); }
  void Store(T v) noexcept { value_.store(v, std::memory_order_release); }

 private:
  std::atomic<T> value_;
};
