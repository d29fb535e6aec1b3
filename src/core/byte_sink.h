#pragma once

#include <QByteArray>
#include <cstddef>

namespace potrina {

// Where an encoder's bytes go; a failed write throws.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
};

class MemorySink final : public ByteSink {
 public:
  void Write(const char* data, std::size_t size) override { bytes.append(data, qsizetype(size)); }
  QByteArray bytes;
};

}  // namespace potrina
