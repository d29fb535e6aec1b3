// The program's executable: a later start hands over to the running copy at once; otherwise the program
// proper, a library, is loaded into this process and runs as if it were linked in (its own path, and so
// where a copy that is not installed keeps its settings, is still this file's).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/session_name.h"
#include "launcher/hand_over.h"
#include "platform/backends.h"

namespace {

using ProgramMain = int (*)(int, char**);

// Installed, where the install puts it beside this file; else beside this file, as in the build folder;
// else where the build made it, for a copy of this file elsewhere.
std::vector<std::filesystem::path> ProgramLibraryPlaces() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = self.parent_path();
  return {folder / POTRINA_LIBRARY_FROM_PROGRAM_FOLDER, folder / POTRINA_LIBRARY_NAME, POTRINA_LIBRARY_BUILT};
}

int RunProgram(int argc, char** argv) {
  std::string failures;
  for (const std::filesystem::path& place : ProgramLibraryPlaces()) {
    std::error_code error;
    if (!std::filesystem::exists(place, error)) continue;
    if (!potrina::launcher::MayLoad(place.c_str())) {
      failures += "\n  " + place.string() + ": another user's, or writable by anyone";
      continue;
    }
    void* library = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      failures += "\n  " + place.string() + ": " + (why ? why : "cannot be loaded");
      continue;
    }
    if (auto run = reinterpret_cast<ProgramMain>(::dlsym(library, "potrina_main"))) return run(argc, argv);
    failures += "\n  " + place.string() + ": no potrina_main";
  }
  std::fprintf(stderr, "potrina: cannot load the program's library %s%s\n", POTRINA_LIBRARY_NAME,
               failures.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const std::string display = potrina::Backends::SessionDisplay(potrina::SessionEnvironment::OfThisProcess());
  if (!display.empty())
    if (const std::optional<std::string> request = potrina::launcher::RequestFor(arguments))
      if (potrina::launcher::HandOver(potrina::SessionSocketName(::getuid(), display), *request)) return 0;
  return RunProgram(argc, argv);
}
