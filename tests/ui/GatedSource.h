#pragma once

// An archive source whose reads the test lets through one by one, so that a
// command running on the worker thread can be held at a known point while
// the test looks at the windows. No sleeps: the worker waits on a condition
// variable for permits the test hands out.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "archive/ByteSource.h"

namespace uitest {

class ReadGate {
 public:
  // From now on each read waits for a permit.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // Lets every read through, now and later.
  void Open() {
    {
      std::lock_guard lock(mutex_);
      closed_ = false;
    }
    changed_.notify_all();
  }
  // Lets `reads` more reads through.
  void Allow(int reads) {
    {
      std::lock_guard lock(mutex_);
      permits_ += reads;
    }
    changed_.notify_all();
  }
  // True when every permit is used and a read is waiting for the next.
  bool Parked() {
    std::lock_guard lock(mutex_);
    return waiting_ && permits_ == 0;
  }

  // Called by the source before each read, on the worker thread.
  void Pass() {
    std::unique_lock lock(mutex_);
    if (!closed_) return;
    waiting_ = true;
    changed_.wait(lock, [this] { return !closed_ || permits_ > 0; });
    waiting_ = false;
    if (closed_) --permits_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool closed_ = false;
  bool waiting_ = false;
  int permits_ = 0;
};

class GatedSource final : public brindle::ByteSource {
 public:
  GatedSource(std::unique_ptr<brindle::ByteSource> inner, ReadGate& gate)
      : inner_(std::move(inner)), gate_(gate) {}

  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    gate_.Pass();
    return inner_->Read(destination, count);
  }
  void Seek(std::int64_t position) override { inner_->Seek(position); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<brindle::ByteSource> inner_;
  ReadGate& gate_;
};

}  // namespace uitest
