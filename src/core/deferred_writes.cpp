#include "core/deferred_writes.h"

#include <exception>

#include "core/app_error.h"

namespace potrina {

DeferredWrites::DeferredWrites(std::function<void()> onFailure, Jobs jobs)
    : onFailure_(std::move(onFailure)), kind_(jobs) {}

DeferredWrites::~DeferredWrites() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DeferredWrites::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // Started with the first job: a run that never defers anything needs no thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

void DeferredWrites::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

QStringList DeferredWrites::TakeFailures() {
  std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

void DeferredWrites::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    const std::optional<QString> failure = FailureOf(job);
    // Whatever the job held (a picture, an open file) goes before anyone is told it is done.
    job = nullptr;
    lock.lock();
    if (failure) {
      failures_.append(*failure);
      if (kind_ == Jobs::BuildOnEachOther) jobs_.clear();
      // Told before the job counts as done, so whoever waited finds its owner already told.
      if (onFailure_) {
        lock.unlock();
        onFailure_();
        lock.lock();
      }
    }
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace potrina
