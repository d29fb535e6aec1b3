#pragma once

// A later start hands its request to the running copy before any library of the toolkit is loaded:
// the desktop's key binding for `potrina --toggle` is the hot key on many desktops, and loading the
// toolkit costs more than the whole hand-over.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace potrina::launcher {

// The request for a command line the running copy can take as it stands: nothing, --resident or
// --toggle, and --monitor with a monitor it knows. Anything else (help, Qt's options, a mistake) is for
// the program itself to answer.
std::optional<std::string> RequestFor(const std::vector<std::string_view>& arguments);

// Gives the request to the copy listening on the named socket and waits until it has acted; false when
// nobody of this user listens there or it did not answer: the program then starts and sees to it.
bool HandOver(const std::string& socketName, const std::string& request);

// Whether code may be loaded from the file: a plain file of this user's or root's that nobody else may
// write. A copy of the program run from a shared folder (/tmp) must not load a library another user left
// beside it.
bool MayLoad(const char* file);

}  // namespace potrina::launcher
