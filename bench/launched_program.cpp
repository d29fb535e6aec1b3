/*
 * Runs a copied executable as a child process in a temporary folder and reaps it. The constructor
 * prepares the folder, Start forks, and CheckRunning, RssMegabytes and Terminate then work on that
 * child. They share pid_, which is positive only while there is a child not yet reaped; Reaped
 * resets it.
 */
#include "launched_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

#include "bench_display.h"

namespace potrina::bench {
namespace {

constexpr char kSettingsFile[] = "potrina.ini";

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
  return "stopped";
}

}  // namespace

LaunchedProgram::LaunchedProgram(const std::filesystem::path& executable, const std::string& settings) {
  std::string pattern = (std::filesystem::temp_directory_path() / "potrina-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw BenchFailure("cannot make a scratch folder in " + pattern);
  folder_ = pattern;
  copy_ = folder_ / executable.filename();
  try {
    std::error_code error;
    std::filesystem::copy_file(executable, copy_, error);
    if (error) throw BenchFailure("cannot copy " + executable.string() + ": " + error.message());
    if (!settings.empty()) {
      std::ofstream file(folder_ / kSettingsFile, std::ios::binary);
      file << settings;
      if (!file.flush()) throw BenchFailure("cannot write the settings file in " + folder_.string());
    }
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

LaunchedProgram::~LaunchedProgram() {
  // Still running after a failed measure: TERM lets it remove its working files, which lie elsewhere.
  int status = 0;
  if (pid_ > 0 && !Reaped(status)) {
    kill(pid_, SIGTERM);
    const double deadline = NowMs() + 5000;
    while (!Reaped(status) && NowMs() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reaped sets pid_ to -1 on success, so a positive value means the five seconds ran out.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

double LaunchedProgram::Start(const std::vector<std::string>& arguments) {
  // Everything the child needs is made before the fork: after it only exec-safe calls remain.
  const std::string program = copy_.string(), folder = folder_.string();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) throw BenchFailure("cannot fork");
  if (pid == 0) {
    // The duplicate is made before execv because the new program inherits the descriptors as they
    // stand.
    if (chdir(folder.c_str()) == 0 && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0) execv(argv[0], argv.data());
    // _exit skips the exit handlers and stream buffers copied from the parent. The parent sees a
    // failed start later, as status 127.
    _exit(127);
  }
  pid_ = pid;
  return start;
}

// Asks without blocking whether the child has ended. A process can be waited for only once, so
// pid_ is cleared to keep later calls from signalling a number the system may have reused. With no
// child it returns true and leaves status untouched.
bool LaunchedProgram::Reaped(int& status) {
  if (pid_ <= 0) return true;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  pid_ = -1;
  return true;
}

void LaunchedProgram::CheckRunning() {
  int status = 0;
  if (Reaped(status))
    throw BenchFailure(copy_.filename().string() + " " + Describe(status) + " while measured");
}

double LaunchedProgram::RssMegabytes() {
  CheckRunning();
  std::ifstream file("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  // The kernel gives VmRSS in kB: a line with 51200 returns 50.
  while (std::getline(file, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  throw BenchFailure("no resident size in /proc/" + std::to_string(pid_) + "/status");
}

// After success pid_ is -1, and the destructor has only the folder left to remove.
void LaunchedProgram::Terminate() {
  const std::string name = copy_.filename().string();
  if (pid_ <= 0) throw BenchFailure(name + " had ended before it was told to");
  kill(pid_, SIGTERM);
  const double deadline = NowMs() + kTimeLimitMs;
  int status = 0;
  while (!Reaped(status)) {
    if (NowMs() > deadline) throw BenchFailure(name + " did not end within 20 s of TERM");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw BenchFailure(name + " " + Describe(status) + " on TERM");
}

}  // namespace potrina::bench
