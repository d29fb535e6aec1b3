// Loaded into sway by scripts/wsession when the tests run as root (as CI does). sway refuses to run
// unless it sees that root is dropped: it checks that setuid(0) and setgid(0) now fail. In a test's own
// session there is nothing to drop, so for root exactly those two calls fail; nothing sway starts
// inherits this.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void NotForChildren(void) { unsetenv("LD_PRELOAD"); }

int setuid(uid_t uid) {
  if (uid == 0 && getuid() == 0) {
    errno = EPERM;
    return -1;
  }
  int (*next)(uid_t);
  *(void**)&next = dlsym(RTLD_NEXT, "setuid");
  return next(uid);
}

int setgid(gid_t gid) {
  if (gid == 0 && getuid() == 0) {
    errno = EPERM;
    return -1;
  }
  int (*next)(gid_t);
  *(void**)&next = dlsym(RTLD_NEXT, "setgid");
  return next(gid);
}
