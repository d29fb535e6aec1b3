#pragma once

#include <QString>

namespace potrina {

// A folder held by this process for as long as it runs, so that a copy of the program on another
// display does not take the same working files. The hold goes with the process, however it ends.
class FolderClaim {
 public:
  FolderClaim() = default;
  ~FolderClaim();
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;

  // False when another process holds the folder. One that cannot be held at all (a file system without
  // locks, a folder that cannot be opened) counts as free, as before there were claims.
  bool Claim(const QString& folder);

 private:
  int fd_ = -1;
};

}  // namespace potrina
