/*
 * Asks glibc to trim its heap; elsewhere the call does nothing.
 */
#include "core/free_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace potrina {

void GiveBackFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace potrina
