/*
 * Writes pictures as uncompressed BMP and reads such files back as Format_RGB32 images. Reading
 * hangs on ParseLayout: it checks the header's sizes and offsets against the file size, and
 * DecodeRow and DecodeBmp then index the bytes by its result. ReadBmpFile loads the start of a
 * file, lets ParseLayout say where the pixels end, loads the rest and hands it all to DecodeBmp,
 * which parses again against the bytes in memory. DecodeBmp reports a bad file as a null image,
 * ReadBmpFile as an AppError.
 */
#include "core/bmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/app_error.h"
#include "core/messages.h"

namespace potrina {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
// Past this a picture is no screen; refusing it keeps a lying header from asking for gigabytes.
constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t(1) << 30;

// Rows are padded to whole groups of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
// = 4 groups, so 16 bytes for 15 bytes of pixels.
std::uint64_t RowBytes(std::uint64_t width, int bitsPerPixel) {
  return (width * unsigned(bitsPerPixel) + 31) / 32 * 4;
}

void PutLe(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Lowest byte first, so the loop starts at the last one: bytes 02 01 give 0x0102. The caller makes
// sure that at + bytes lies within data.
std::uint32_t GetLe(std::span<const uchar> data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[at + std::size_t(i)];
  return value;
}

struct Layout {
  std::uint32_t pixelOffset;
  std::int32_t width;
  std::int32_t height;  // negative: top row first
  int bitsPerPixel;
  std::size_t paletteOffset;
  // Stays 0 unless a pixel has 8 bits.
  std::uint32_t paletteEntries;
  std::uint64_t rowBytes;

  std::uint64_t end() const { return pixelOffset + rowBytes * std::uint64_t(std::abs(std::int64_t(height))); }
};

// The header's claims, checked against each other and against the bytes that are there.
std::optional<Layout> ParseLayout(std::span<const uchar> file, std::uint64_t fileSize) {
  // 54 bytes cover every fixed field read below, the last of which ends at byte 50.
  if (file.size() < kHeadersSize || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const std::uint32_t infoSize = GetLe(file, 14, 4);
  if (infoSize < kInfoHeaderSize || infoSize > 1024) return std::nullopt;
  Layout layout{};
  layout.pixelOffset = GetLe(file, 10, 4);
  layout.width = std::int32_t(GetLe(file, 18, 4));
  layout.height = std::int32_t(GetLe(file, 22, 4));
  const std::uint32_t planes = GetLe(file, 26, 2);
  layout.bitsPerPixel = int(GetLe(file, 28, 2));
  const std::uint32_t compression = GetLe(file, 30, 4);
  const std::uint32_t coloursUsed = GetLe(file, 46, 4);

  if (planes != 1 || compression != 0) return std::nullopt;
  // INT32_MIN has no positive counterpart in 32 bits, and DecodeBmp takes std::abs of the height.
  if (layout.width <= 0 || layout.height == 0 || layout.height == INT32_MIN) return std::nullopt;
  const int bpp = layout.bitsPerPixel;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;

  const std::uint64_t rows = std::uint64_t(std::abs(std::int64_t(layout.height)));
  // Width and rows are both below 2^31, so the product fits 64 bits; 16384 by 16384 pixels come to
  // exactly 2^30 and still pass.
  if (std::uint64_t(layout.width) * rows * 4 > kMaxDecodedBytes) return std::nullopt;
  layout.rowBytes = RowBytes(std::uint64_t(layout.width), bpp);

  layout.paletteOffset = kFileHeaderSize + infoSize;
  if (bpp == 8) {
    layout.paletteEntries = coloursUsed == 0 ? 256 : coloursUsed;
    if (layout.paletteEntries > 256) return std::nullopt;
  }
  // Palette before pixels, pixels before the file's end: together these keep the palette inside
  // the file too. With no palette the test still keeps the pixels out of the headers.
  const std::uint64_t paletteEnd = layout.paletteOffset + std::uint64_t(layout.paletteEntries) * 4;
  if (paletteEnd > layout.pixelOffset || layout.end() > fileSize) return std::nullopt;
  return layout;
}

// One row of the file's pixels into Format_RGB32.
void DecodeRow(const Layout& layout, std::span<const uchar> file, const uchar* in, QRgb* out, int width) {
  switch (layout.bitsPerPixel) {
    case 8:
      for (int x = 0; x < width; ++x) {
        const std::size_t at = layout.paletteOffset + std::size_t(in[x]) * 4;
        // Palette entries are stored blue, green, red, unused; an index past the palette's end
        // becomes black instead of reading beyond it.
        out[x] = in[x] < layout.paletteEntries ? qRgb(file[at + 2], file[at + 1], file[at]) : qRgb(0, 0, 0);
      }
      break;
    case 16:
      for (int x = 0; x < width; ++x, in += 2) {
        const unsigned v = unsigned(in[0]) | (unsigned(in[1]) << 8);
        // Copies the top bits into the low ones so that 31 becomes 248 | 7 = 255, full brightness,
        // and 0 stays 0.
        auto expand = [](unsigned five) { return int((five << 3) | (five >> 2)); };
        out[x] = qRgb(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
      }
      break;
    case 24:
      for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
      break;
    default:
      for (int x = 0; x < width; ++x, in += 4) out[x] = qRgb(in[2], in[1], in[0]);
      break;
  }
}

// A file descriptor closed with its scope.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool ReadFully(int fd, char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // 0 means the file ended early, which counts as failure like an error does.
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

}  // namespace

// bitsPerPixel has to be 16, 24 or 32, since no palette is written. An empty picture writes
// nothing at all, not even headers.
void WriteBmp(ByteSink& sink, const QImage& picture, int bitsPerPixel) {
  if (picture.isNull() || picture.width() == 0 || picture.height() == 0) return;
  const QImage image =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  const int width = image.width();
  const int height = image.height();
  const std::uint64_t rowBytes = RowBytes(std::uint64_t(width), bitsPerPixel);
  const std::uint64_t imageBytes = rowBytes * std::uint64_t(height);

  std::vector<char> header;
  header.reserve(kHeadersSize);
  header.push_back('B');
  header.push_back('M');
  PutLe(header, std::uint32_t(kHeadersSize + imageBytes), 4);
  PutLe(header, 0, 4);  // two reserved words
  PutLe(header, kHeadersSize, 4);
  PutLe(header, kInfoHeaderSize, 4);
  PutLe(header, std::uint32_t(width), 4);
  // A positive height declares the bottom row first, which is the order of the loop below.
  PutLe(header, std::uint32_t(height), 4);
  PutLe(header, 1, 2);  // planes
  PutLe(header, std::uint32_t(bitsPerPixel), 2);
  PutLe(header, 0, 4);  // no compression
  PutLe(header, std::uint32_t(imageBytes), 4);
  PutLe(header, 0, 4);  // resolution left unspecified
  PutLe(header, 0, 4);
  PutLe(header, 0, 4);  // colours used
  PutLe(header, 0, 4);  // colours important
  sink.Write(header.data(), header.size());

  // Reused for each row; the padding bytes at its end are not touched by the loop and stay zero.
  std::vector<char> row(rowBytes, 0);
  for (int y = height - 1; y >= 0; --y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    char* out = row.data();
    for (int x = 0; x < width; ++x) {
      const QRgb p = pixels[x];
      // The top five bits of each colour, low byte first: white is 0x7FFF, written as FF 7F.
      if (bitsPerPixel == 16) {
        const unsigned v =
            ((unsigned(qRed(p)) >> 3) << 10) | ((unsigned(qGreen(p)) >> 3) << 5) | (unsigned(qBlue(p)) >> 3);
        *out++ = char(v & 0xFF);
        *out++ = char(v >> 8);
        continue;
      }
      *out++ = char(qBlue(p));
      *out++ = char(qGreen(p));
      *out++ = char(qRed(p));
      if (bitsPerPixel == 32) *out++ = 0;
    }
    sink.Write(row.data(), row.size());
  }
}

QImage DecodeBmp(std::span<const uchar> file) {
  const std::optional<Layout> layout = ParseLayout(file, file.size());
  if (!layout) return {};
  QImage image(layout->width, std::abs(layout->height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int row = 0; row < image.height(); ++row) {
    const int y = layout->height > 0 ? image.height() - 1 - row : row;
    const uchar* in = file.data() + layout->pixelOffset + layout->rowBytes * std::uint64_t(row);
    DecodeRow(*layout, file, in, reinterpret_cast<QRgb*>(image.scanLine(y)), image.width());
  }
  return image;
}

QImage ReadBmpFile(const QString& path) {
  const auto fail = [&] { return AppError(msg::CannotOpenFile(path)); };
  // Non-blocking, so a FIFO planted at the name cannot stall the program at open.
  const Fd file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) throw fail();
  const std::uint64_t fileSize = std::uint64_t(status.st_size);

  // The headers first, to learn how much of the file the picture takes; then exactly that much.
  QByteArray bytes(qsizetype(std::min<std::uint64_t>(fileSize, 2048)), Qt::Uninitialized);
  if (!ReadFully(file.fd, bytes.data(), std::size_t(bytes.size()))) throw fail();
  const auto head = std::span(reinterpret_cast<const uchar*>(bytes.constData()), std::size_t(bytes.size()));
  const std::optional<Layout> layout = ParseLayout(head, fileSize);
  if (!layout) throw fail();
  // A 100 by 100 picture of 24 bits ending at byte 54 + 300 * 100 = 30054 needs 28006 more after
  // the first 2048.
  if (layout->end() > std::uint64_t(bytes.size())) {
    const qsizetype headSize = bytes.size();
    bytes.resize(qsizetype(layout->end()));
    if (!ReadFully(file.fd, bytes.data() + headSize, std::size_t(bytes.size() - headSize))) throw fail();
  }
  QImage image =
      DecodeBmp(std::span(reinterpret_cast<const uchar*>(bytes.constData()), std::size_t(bytes.size())));
  if (image.isNull()) throw fail();
  return image;
}

}  // namespace potrina
