#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace potrina::bench {

// A copy of a program in a scratch folder of its own, started there, ended with TERM: each run begins
// with no files of an earlier one. The folder goes when this does, and the program too if still running.
class LaunchedProgram {
 public:
  // The settings file is written beside the copy unless the text is empty.
  LaunchedProgram(const std::filesystem::path& executable, const std::string& settings);
  ~LaunchedProgram();
  LaunchedProgram(const LaunchedProgram&) = delete;
  LaunchedProgram& operator=(const LaunchedProgram&) = delete;

  // Starts the copy in its folder, its standard output going to our standard error (ours is the table).
  // Returns the monotonic time taken right before the fork.
  double Start(const std::vector<std::string>& arguments);
  pid_t pid() const { return pid_; }
  // Where it runs, and so where it saves its pictures.
  const std::filesystem::path& folder() const { return folder_; }
  // Throws if it has ended.
  void CheckRunning();
  // Its resident memory now; throws if it has ended.
  double RssMegabytes();
  // TERM, and its end: in time and with status 0, else it throws.
  void Terminate();

 private:
  bool Reaped(int& status);

  std::filesystem::path folder_;
  std::filesystem::path copy_;
  pid_t pid_ = -1;
};

}  // namespace potrina::bench
