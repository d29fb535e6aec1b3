/*
 * Encodes small pictures to BMP bytes in memory, checks headers and rows against the format, and
 * feeds both good and damaged bytes to the decoder. Encode and Decode wrap the writer and the
 * reader, so a test can go from picture to bytes and back in one expression, while U32 and U16
 * pick header fields out by offset. Damaged files are made by patching a few bytes of a good
 * encoding. The closing tests go through real files in a temporary folder: there a refusal arrives
 * as an AppError, whereas the in-memory decoder answers with a null image.
 */
#include "core/bmp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/app_error.h"

namespace potrina {
namespace {

// Reads four bytes, lowest first. The uchar casts come before the widening because a signed char
// such as 0xFF would otherwise spread its sign bit over the higher bytes. The caller must know
// that at + 3 lies inside the array.
std::uint32_t U32(const QByteArray& b, int at) {
  return std::uint32_t(uchar(b[at])) | std::uint32_t(uchar(b[at + 1])) << 8 |
         std::uint32_t(uchar(b[at + 2])) << 16 | std::uint32_t(uchar(b[at + 3])) << 24;
}
std::uint16_t U16(const QByteArray& b, int at) {
  return std::uint16_t(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

QByteArray Encode(const QImage& image, int bpp) {
  MemorySink sink;
  WriteBmp(sink, image, bpp);
  return sink.bytes;
}

// The span only views the array's memory, so the bytes must live until the call returns. A
// temporary from Encode does, as it lasts to the end of the full expression.
QImage Decode(const QByteArray& bytes) {
  return DecodeBmp(std::span(reinterpret_cast<const uchar*>(bytes.constData()), std::size_t(bytes.size())));
}

// Top row red, green; bottom row blue, white.
QImage TwoByTwo() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  image.setPixel(0, 1, qRgb(0, 0, 255));
  image.setPixel(1, 1, qRgb(255, 255, 255));
  return image;
}

TEST(BmpWriter, WritesTheHeadersAndBottomUpPaddedRows) {
  const QByteArray b = Encode(TwoByTwo(), 24);
  // 2 pixels of 3 bytes make 6, padded to 8 per row.
  ASSERT_EQ(b.size(), 54 + 2 * 8);
  EXPECT_EQ(b.left(2), "BM");
  // 54 header bytes and 16 pixel bytes.
  EXPECT_EQ(U32(b, 2), 70u);  // file size
  EXPECT_EQ(U32(b, 6), 0u);   // reserved
  // Offset of the pixels: a 14-byte file header plus the 40-byte info header whose size follows at
  // 14.
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(U32(b, 18), 2u);
  EXPECT_EQ(U32(b, 22), 2u);  // positive: bottom row first
  EXPECT_EQ(U16(b, 26), 1);
  EXPECT_EQ(U16(b, 28), 24);
  EXPECT_EQ(U32(b, 30), 0u);
  EXPECT_EQ(U32(b, 34), 16u);
  EXPECT_EQ(U32(b, 46), 0u);  // no colour table
  // The length is given because the literal contains zero bytes, at which a C string would end.
  // Pixels are stored blue, green, red: FF 00 00 is blue, FF FF FF is white, and two zeros pad the
  // row.
  const QByteArray bottomRow("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
  const QByteArray topRow("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
  EXPECT_EQ(b.mid(54, 8), bottomRow);
  EXPECT_EQ(b.mid(62, 8), topRow);
}

TEST(BmpWriter, WritesSixteenAndThirtyTwoBitPixels) {
  const QByteArray b32 = Encode(TwoByTwo(), 32);
  // Two 4-byte pixels already make a multiple of four, so these rows carry no padding.
  ASSERT_EQ(b32.size(), 54 + 2 * 8);
  EXPECT_EQ(U16(b32, 28), 32);
  EXPECT_EQ(b32.mid(54, 8), QByteArray("\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 8));

  const QByteArray b16 = Encode(TwoByTwo(), 16);
  // Two 2-byte pixels fill exactly 4 bytes per row.
  ASSERT_EQ(b16.size(), 54 + 2 * 4);
  EXPECT_EQ(U16(b16, 28), 16);
  // Blue 0x001F, white 0x7FFF; top row red 0x7C00, green 0x03E0.
  EXPECT_EQ(b16.mid(54, 8), QByteArray("\x1F\x00\xFF\x7F\x00\x7C\xE0\x03", 8));
}

TEST(BmpWriter, APictureWithNoPixelsIsNoBytes) {
  EXPECT_TRUE(Encode(QImage(), 24).isEmpty());
  // Qt makes a null image when either side is zero, so the height of 5 does not survive.
  EXPECT_TRUE(Encode(QImage(0, 5, QImage::Format_RGB32), 24).isEmpty());
}

TEST(BmpReader, ReadsBackWhatTheWriterWrote) {
  QImage picture(37, 11, QImage::Format_RGB32);  // odd width: rows need padding
  // Each channel stays within a byte: 36 * 6 is 216, 10 * 20 is 200, and x ^ y is below 64, so
  // three times it is below 192.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) picture.setPixel(x, y, qRgb(x * 6, y * 20, (x ^ y) * 3));
  EXPECT_EQ(Decode(Encode(picture, 24)), picture);
  EXPECT_EQ(Decode(Encode(picture, 32)), picture);
  const QImage sixteen = Decode(Encode(picture, 16));
  ASSERT_EQ(sixteen.size(), picture.size());
  for (QPoint p : {QPoint(0, 0), QPoint(36, 10), QPoint(20, 5)}) {
    // Five bits per channel drop the low three, so a value may move by up to 7. At x = 36 red is
    // 216, stored as 27 and widened to 222, which is 6 off.
    EXPECT_LE(std::abs(qRed(sixteen.pixel(p)) - qRed(picture.pixel(p))), 7);
    EXPECT_LE(std::abs(qBlue(sixteen.pixel(p)) - qBlue(picture.pixel(p))), 7);
  }
}

TEST(BmpReader, ReadsTopDownRowsAndColourTables) {
  // 2x2, 8 bits with a two-entry table, rows top first.
  QByteArray b = Encode(TwoByTwo(), 24).left(54);
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  // Two table entries of 4 bytes sit between the headers and the pixels, moving the pixels from 54
  // to 62.
  put32(10, 54 + 8);
  // A negative height, here stored as 0xFFFFFFFE, means the top row comes first.
  put32(22, std::uint32_t(-2));
  // Writing the low byte is enough, since the high byte of the depth is already zero for 24.
  b[28] = 8;
  put32(46, 2);
  b.append(QByteArray("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8));  // red, blue
  // One index byte per pixel, padded to 4 per row: the top row is entries 0 and 1, the bottom row
  // is entry 1 twice.
  b.append(QByteArray("\x00\x01\x00\x00\x01\x01\x00\x00", 8));
  const QImage image = Decode(b);
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
}

TEST(BmpReader, RefusesFilesThatDoNotAddUp) {
  const QByteArray good = Encode(TwoByTwo(), 24);
  // Each call patches its own copy, so damage from one case cannot leak into the next.
  auto with = [&](const std::function<void(QByteArray&)>& change) {
    QByteArray b = good;
    change(b);
    return b;
  };
  auto put32 = [](QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"empty", QByteArray()},
      {"only the magic", QByteArray("BM")},
      {"headers cut short", good.left(40)},
      {"pixels cut short", good.left(good.size() - 1)},
      {"not BM", with([](QByteArray& b) { b[0] = 'X'; })},
      {"zero width", with([&](QByteArray& b) { put32(b, 18, 0); })},
      {"negative width", with([&](QByteArray& b) { put32(b, 18, std::uint32_t(-2)); })},
      {"zero height", with([&](QByteArray& b) { put32(b, 22, 0); })},
      {"most negative height", with([&](QByteArray& b) { put32(b, 22, 0x80000000u); })},
      {"huge width", with([&](QByteArray& b) { put32(b, 18, 0x7FFFFFFFu); })},
      {"lying height", with([&](QByteArray& b) { put32(b, 22, 100000); })},
      {"pixels past the end", with([&](QByteArray& b) { put32(b, 10, 0xFFFFFFF0u); })},
      {"two planes", with([](QByteArray& b) { b[26] = 2; })},
      {"compressed", with([&](QByteArray& b) { put32(b, 30, 1); })},
      {"4 bits", with([](QByteArray& b) { b[28] = 4; })},
      {"1 bit", with([](QByteArray& b) { b[28] = 1; })},
      {"core header", with([&](QByteArray& b) { put32(b, 14, 12); })},
      {"header larger than the file", with([&](QByteArray& b) { put32(b, 14, 0xFFFFFFF0u); })},
      {"colour table over the pixels", with([&](QByteArray& b) {
         // 200 entries of 4 bytes need 800 bytes after the headers, but the pixels still start at
         // 54.
         b[28] = 8;
         put32(b, 46, 200);
       })},
      {"oversized colour table", with([&](QByteArray& b) {
         // More entries than the 256 that an 8-bit index can address.
         b[28] = 8;
         put32(b, 46, 300);
       })},
  };
  for (const auto& c : cases) EXPECT_TRUE(Decode(c.file).isNull()) << c.what;
}

TEST(BmpReader, ReadsTheFuzzSeedsAsQtReadsThem) {
  const QDir seeds(QStringLiteral(POTRINA_SOURCE_DIR "/tests/fuzz/corpus/bmp"));
  const QStringList files = seeds.entryList(QDir::Files);
  // Without this, a missing or empty folder would let the loop pass without comparing anything.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile file(seeds.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage ours = Decode(file.readAll());
    // Both pictures need the same pixel layout before their channels can be compared by shifting.
    const QImage qts = QImage(seeds.filePath(name), "BMP").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(ours.size(), qts.size());
    // Qt widens 5-bit channels by shifting alone; ours repeats the high bits, so white stays white.
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x)
        for (int shift : {16, 8, 0})
          EXPECT_LE(
              std::abs(int((ours.pixel(x, y) >> shift) & 0xFF) - int((qts.pixel(x, y) >> shift) & 0xFF)), 7)
              << x << "," << y;
  }
}

class BmpFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
  void ExpectCannotOpen(const QString& path) {
    try {
      // An exception of another type is not caught here and fails the test through the framework.
      ReadBmpFile(path);
      ADD_FAILURE() << "read " << path.toStdString();
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("ファイル %1 は開けません").arg(path));
    }
  }
  QTemporaryDir folder_;
};

TEST_F(BmpFileTest, ReadsARegularFile) {
  QFile file(Path("a.bmp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Encode(TwoByTwo(), 24));
  // Closing flushes Qt's write buffer, so the reader finds the whole file on disk.
  file.close();
  EXPECT_EQ(ReadBmpFile(Path("a.bmp")), TwoByTwo());
}

TEST_F(BmpFileTest, RefusesWhatIsNotARegularFileOfItsOwn) {
  QFile file(Path("real.bmp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Encode(TwoByTwo(), 24));
  file.close();
  // The link's target is a good picture, so a refusal can only come from its being a link.
  ASSERT_TRUE(QFile::link(Path("real.bmp"), Path("link.bmp")));
  // Nobody writes to this pipe: a plain blocking open for reading would wait forever and hang the
  // test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.bmp")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(folder_.path()).mkdir("dir.bmp"));
  QFile truncated(Path("truncated.bmp"));
  ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
  // Keeps the headers and 6 of the 16 pixel bytes. The file opens, yet its failure to decode must
  // give the same message as a failure to open.
  truncated.write(Encode(TwoByTwo(), 24).left(60));
  truncated.close();

  for (const char* name : {"missing.bmp", "link.bmp", "fifo.bmp", "dir.bmp", "truncated.bmp"}) {
    SCOPED_TRACE(name);
    ExpectCannotOpen(Path(name));
  }
}

}  // namespace
}  // namespace potrina
