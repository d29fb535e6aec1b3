#include "core/png_writer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "core/app_error.h"

namespace potrina {
namespace {

QByteArray Encode(const QImage& picture, int stripes) {
  MemorySink sink;
  WritePng(sink, picture, stripes);
  return sink.bytes;
}

// Qt's own reader (libpng and zlib), as RGB32 for comparing.
QImage Decode(const QByteArray& bytes) {
  QImage decoded = QImage::fromData(bytes, "PNG");
  return decoded.isNull() ? decoded : decoded.convertToFormat(QImage::Format_RGB32);
}

QImage Noise(int width, int height, quint32 seed) {
  QImage picture(width, height, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, random.generate() | 0xff000000U);
  return picture;
}

// Every value of every channel, beside its neighbours in both directions.
QImage EveryValue() {
  QImage picture(256, 256 * 3, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < 256; ++x) {
      const int other = y % 256;
      picture.setPixel(x, y,
                       y < 256   ? qRgb(x, other, 255 - x)
                       : y < 512 ? qRgb(other, x, x ^ other)
                                 : qRgb(x ^ 0x55, 255 - other, x));
    }
  return picture;
}

// What a screen is made of: flat areas far longer than one run of deflate, edges, text-like specks.
QImage ScreenLike(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(qRgb(0x1d, 0x35, 0x57));
  QRandomGenerator random(7);
  for (int y = height / 4; y < height * 3 / 4; ++y)
    for (int x = width / 8; x < width / 2; ++x)
      picture.setPixel(x, y, random.bounded(20) == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  return picture;
}

// A picture one pixel wide whose rows differ from the row above by bytes of very unequal frequencies
// (the Fibonacci numbers), so that the best code would be longer than deflate's 15 bits.
QImage SkewedCodes() {
  std::vector<int> differences;
  for (int symbol = 0, count = 1, previous = 1; symbol < 25; ++symbol) {
    differences.insert(differences.end(), std::size_t(count), 100 + symbol);
    const int next = count + previous;
    previous = count;
    count = next;
  }
  std::shuffle(differences.begin(), differences.end(), std::mt19937(3));
  QImage picture(1, int(differences.size() / 3), QImage::Format_RGB32);
  int r = 0, g = 0, b = 0;
  for (int y = 0; y < picture.height(); ++y) {
    r = (r + differences[std::size_t(y) * 3]) & 0xff;
    g = (g + differences[std::size_t(y) * 3 + 1]) & 0xff;
    b = (b + differences[std::size_t(y) * 3 + 2]) & 0xff;
    picture.setPixel(0, y, qRgb(r, g, b));
  }
  return picture;
}

struct Picture {
  const char* what;
  std::function<QImage()> make;
};

const Picture kPictures[] = {
    {"every value", EveryValue},
    {"noise, more than a megabyte of chunks", [] { return Noise(700, 600, 1); }},
    {"a screen", [] { return ScreenLike(1000, 700); }},
    {"a dark screen, black rows between drawn ones",
     [] {
       QImage picture(300, 200, QImage::Format_RGB32);
       picture.fill(Qt::black);
       for (int y = 20; y < 200; y += 37) picture.setPixel(y, y, qRgb(255, 255, 255));
       return picture;
     }},
    {"one pixel", [] { return Noise(1, 1, 2); }},
    {"odd sizes", [] { return Noise(3, 7, 3); }},
    {"one column", [] { return Noise(1, 300, 4); }},
    {"one wide row", [] { return ScreenLike(5000, 1); }},
    {"codes at their longest", SkewedCodes},
    {"alpha, which a screen never has, left out",
     [] {
       QImage picture = Noise(40, 30, 5).convertToFormat(QImage::Format_ARGB32);
       picture.setPixel(3, 3, qRgba(10, 20, 30, 0));
       return picture;
     }},
    {"another format", [] { return Noise(50, 40, 6).convertToFormat(QImage::Format_RGB16); }},
};

// The pixels come back exactly, in one stripe or many: each stripe ends where the next takes over
// in the one stream, with one checksum over all.
TEST(PngWriterTest, EveryPictureComesBackExactlyInAnyNumberOfStripes) {
  for (const Picture& p : kPictures) {
    const QImage picture = p.make();
    QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x) expected.setPixel(x, y, expected.pixel(x, y) | 0xff000000U);
    for (const int stripes : {1, 2, 3, 8, 0}) {
      const QByteArray bytes = Encode(picture, stripes);
      EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n")) << p.what;
      EXPECT_EQ(Decode(bytes), expected) << p.what << ", stripes: " << stripes;
    }
  }
}

// An independent checker: chunks, checksums, the stream inflated whole, the rows' filters.
TEST(PngWriterTest, PngcheckFindsNoFault) {
  const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
  if (pngcheck.isEmpty()) GTEST_SKIP() << "pngcheck is not installed";
  QTemporaryDir folder;
  for (const Picture& p : kPictures)
    for (const int stripes : {1, 3}) {
      const QString path = folder.filePath(QStringLiteral("checked.png"));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(Encode(p.make(), stripes));
      file.close();
      QProcess check;
      check.start(pngcheck, {QStringLiteral("-q"), path});
      ASSERT_TRUE(check.waitForFinished());
      EXPECT_EQ(check.exitCode(), 0) << p.what << ", stripes: " << stripes << "\n"
                                     << check.readAllStandardOutput().toStdString();
    }
}

// Lossless is no use if it is large: a screen packs to a small part of its pixels.
TEST(PngWriterTest, AScreenPacksSmall) {
  const QImage screen = ScreenLike(1920, 1080);
  EXPECT_LT(Encode(screen, 0).size(), 1920 * 1080 * 3 / 20);
}

TEST(PngWriterTest, NoPixelsNoBytes) {
  EXPECT_TRUE(Encode(QImage(), 0).isEmpty());
}

TEST(PngWriterTest, AFailingSinkFailsTheWrite) {
  struct FullSink final : ByteSink {
    void Write(const char*, std::size_t) override { throw AppError(QStringLiteral("full")); }
  } sink;
  EXPECT_THROW(WritePng(sink, ScreenLike(2000, 1200), 0), AppError);
}

}  // namespace
}  // namespace potrina
