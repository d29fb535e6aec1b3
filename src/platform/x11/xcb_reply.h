#pragma once

#include <cstdlib>
#include <memory>

namespace potrina {

// xcb hands out replies, errors and lists allocated with malloc; they go back with free.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

}  // namespace potrina
