#pragma once

#include <QString>
#include <string>
#include <vector>

#include "core/byte_sink.h"

namespace potrina {

// A file that appears under its name whole or not at all: the bytes go to a new file beside it, which
// Commit renames over the name. A symbolic link planted at the name is replaced, never followed.
// Without Commit the new file is removed again. Where the file system allows, the new file has no name
// until its bytes are all written, so a kill or a power cut leaves nothing behind.
class AtomicFile final : public ByteSink {
 public:
  // Synced: the bytes and the rename are on the disk before Commit returns, so even a power cut leaves
  // the old file or the new one. Pictures skip it: a save must not stall drawing for the disk.
  enum class Durability { Renamed, Synced };

  // Fails with FileError "ファイル %s を作成できません" and the system's reason when the folder takes no new
  // file; so do Write, Commit and CommitNew when the bytes or the name cannot be put in place. A file
  // replaced keeps its permissions.
  explicit AtomicFile(const QString& path, Durability durability = Durability::Renamed);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(const char* data, std::size_t size) override;
  void Commit();
  // Gives the file this name (in the same folder) only where nothing has it yet, not even a link: false
  // when something has, and the file waits for another name. Fails as Commit does.
  bool CommitNew(const QString& path);
  // The name it is to have.
  const QString& Path() const { return path_; }

 private:
  void Flush();
  // The bytes written and the file under a hidden name of its own, closed.
  void Finish();
  // Removes the new file and throws, with the reason for the errno value.
  [[noreturn]] void Fail(int error);
  void SyncFolder();
  bool OpenUnnamed(const QString& folder);
  // The errno value of its last attempt when it fails.
  int OpenNamed(const QString& folder);
  // The new file under a fresh name of our own beside the target.
  static std::string TemporaryName(const QString& folder, const QString& target);

  QString path_;
  Durability durability_;
  std::string folder_;
  // Empty while the new file has no name.
  std::string temporary_;
  int fd_ = -1;
  std::vector<char> buffer_;
};

// Removes what an earlier run that was killed while writing may have left in the folder: only regular
// files named as our temporaries of our own files, and only those nobody has written for a minute,
// since another copy of the program may be writing right now.
void RemoveStaleTemporaries(const QString& folder);

}  // namespace potrina
