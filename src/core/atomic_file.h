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
  // Synced: the bytes and the rename are on the disk before Commit returns, so even a power cut leaves
  // the old file or the new one. Pictures skip it: a save must not stall drawing for the disk.
  enum class Durability { Renamed, Synced };

  // Fails with "ファイル %s を作成できません" when the folder takes no new file. A file replaced keeps its
  // permissions.
  explicit AtomicFile(const QString& path, Durability durability = Durability::Renamed);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(const char* data, std::size_t size) override;
  void Commit();

 private:
  void Flush();

  QString path_;
  Durability durability_;
  std::string temporary_;
  int fd_ = -1;
  std::vector<char> buffer_;
};

}  // namespace potrina
