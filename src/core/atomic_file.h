#pragma once

#include <QString>
#include <string>
#include <vector>

#include "core/byte_sink.h"

namespace potrina {

// A file that appears under its name whole or not at all: the bytes go to a new file beside it, which
// Commit renames over the name. A symbolic link planted at the name is replaced, never followed.
// Without Commit the new file is removed again.
class AtomicFile final : public ByteSink {
 public:
  // Fails with "ファイル %s を作成できません" when the folder takes no new file.
  explicit AtomicFile(const QString& path);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(const char* data, std::size_t size) override;
  void Commit();

 private:
  void Flush();

  QString path_;
  std::string temporary_;
  int fd_ = -1;
  std::vector<char> buffer_;
};

}  // namespace potrina
