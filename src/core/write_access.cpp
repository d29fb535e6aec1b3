/*
 * Answers write checks through a replaceable judge, one pointer shared by the process, while the
 * errno value for a refusal comes from the system itself.
 */
#include "core/write_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace potrina {
namespace {

// 0 where the system lets this process write, else its errno value.
int SystemRefusal(const QByteArray& path) {
  struct stat status {};
  const bool folder = ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
  // Making files in a folder takes search permission besides write. A path that stat cannot read
  // is asked for W_OK alone.
  return ::access(path.constData(), folder ? W_OK | X_OK : W_OK) == 0 ? 0 : errno;
}

bool SystemJudge(const QByteArray& path) {
  return SystemRefusal(path) == 0;
}

WriteAccessJudge judge = SystemJudge;

}  // namespace

bool MayWrite(const QByteArray& path) {
  return judge(path);
}

int WriteRefusal(const QByteArray& path) {
  const int refusal = SystemRefusal(path);
  return refusal != 0 ? refusal : EACCES;
}

WriteAccessJudge SetWriteAccessJudge(WriteAccessJudge replacement) {
  const WriteAccessJudge previous = judge;
  judge = replacement ? replacement : SystemJudge;
  return previous;
}

}  // namespace potrina
