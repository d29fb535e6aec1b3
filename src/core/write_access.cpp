#include "core/write_access.h"

#include <sys/stat.h>
#include <unistd.h>

namespace potrina {
namespace {

bool SystemJudge(const QByteArray& path) {
  struct stat status {};
  const bool folder = ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
  return ::access(path.constData(), folder ? W_OK | X_OK : W_OK) == 0;
}

WriteAccessJudge judge = SystemJudge;

}  // namespace

bool MayWrite(const QByteArray& path) {
  return judge(path);
}

WriteAccessJudge SetWriteAccessJudge(WriteAccessJudge replacement) {
  const WriteAccessJudge previous = judge;
  judge = replacement ? replacement : SystemJudge;
  return previous;
}

}  // namespace potrina
