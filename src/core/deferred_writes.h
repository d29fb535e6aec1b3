#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace potrina {

// Writing that need not hold up what the user sees: jobs run on a thread of their own, one at a time
// in the order posted. Whoever reads, renames or removes what they write waits for them first. The
// jobs queued together build on each other (a file, then its renaming): when one fails, those queued
// behind it are dropped, unless they are each a whole of their own (pictures the user saved).
class DeferredWrites {
 public:
  enum class Jobs { BuildOnEachOther, StandAlone };

  // Told on the writing thread whenever a job has failed, so that its owner can come for the message.
  explicit DeferredWrites(std::function<void()> onFailure = {}, Jobs jobs = Jobs::BuildOnEachOther);
  // Runs the jobs still in hand first: nothing posted is lost.
  ~DeferredWrites();
  DeferredWrites(const DeferredWrites&) = delete;
  DeferredWrites& operator=(const DeferredWrites&) = delete;

  // A job reports failure by throwing; an AppError's message is what the user sees.
  void Post(std::function<void()> job);
  // Until every job posted so far has run.
  void Wait();
  // The messages of jobs that failed since last asked, oldest first.
  QStringList TakeFailures();

 private:
  void Run();

  std::function<void()> onFailure_;
  Jobs kind_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  bool stopping_ = false;
  QStringList failures_;
  std::thread thread_;
};

}  // namespace potrina
