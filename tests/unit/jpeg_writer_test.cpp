/*
 * Pictures go through WriteJpeg into memory and are read back with libjpeg itself, so the checks
 * rest on a decoder and not on the writer's own account. Encode yields the bytes, and DecodeInto
 * turns them into a Decoded with header facts and pixels. The failure tests cover the two ways a
 * write can end early, an error in the encoder and an exception from the sink, and expect an
 * AppError for both.
 */
#include "core/jpeg_writer.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "core/app_error.h"

namespace potrina {
namespace {

QByteArray Encode(const QImage& image) {
  MemorySink sink;
  WriteJpeg(sink, image);
  return sink.bytes;
}

// What libjpeg's decoder makes of a file: header facts and the pixels.
struct Decoded {
  int width = 0;
  int height = 0;
  // Starts as true, the value the test rejects, so a field that was never filled in cannot pass.
  bool progressive = true;
  bool jfif = false;
  int components = 0;
  // One row for each component, with the horizontal factor first and the vertical one second.
  int sampling[3][2] = {};
  int lumaQuant0 = 0;
  int chromaQuant0 = 0;
  QImage image;
};

// The manager must stay the first member: libjpeg hands back only a pointer to it, and the error
// handler casts that pointer to the whole struct to reach the jump buffer.
struct ErrorJump {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

bool DecodeInto(const QByteArray& file, Decoded& out) {
  jpeg_decompress_struct cinfo{};
  ErrorJump errors{};
  cinfo.err = jpeg_std_error(&errors.mgr);
  // libjpeg's standard handler ends the process, and a replacement must not return to the library.
  // The jump leads back to the setjmp below, so a broken file fails one test only.
  errors.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorJump*>(c->err)->jump, 1); };
  // Must come before the first call that can fail, or the handler would jump through an unset
  // buffer. It gives 0 when first passed and 1 after an error, and the cleanup works even early on
  // because cinfo began zeroed.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()),
               static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  out.width = int(cinfo.image_width);
  out.height = int(cinfo.image_height);
  out.progressive = cinfo.progressive_mode;
  out.jfif = cinfo.saw_JFIF_marker;
  out.components = cinfo.num_components;
  for (int i = 0; i < 3 && i < cinfo.num_components; ++i) {
    out.sampling[i][0] = cinfo.comp_info[i].h_samp_factor;
    out.sampling[i][1] = cinfo.comp_info[i].v_samp_factor;
  }
  // A table slot the file does not define is a null pointer and is reported as 0. Entry 0 is the
  // step for a block's average value.
  out.lumaQuant0 = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : 0;
  out.chromaQuant0 = cinfo.quant_tbl_ptrs[1] ? cinfo.quant_tbl_ptrs[1]->quantval[0] : 0;
  // Blue, green, red and a filler byte is how Format_RGB32 lies in memory on a little-endian
  // machine, so rows decode straight into the QImage. It must be set after the header is read,
  // which resets it to a default, and before decompression starts.
  cinfo.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&cinfo);
  out.image = QImage(out.width, out.height, QImage::Format_RGB32);
  // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.image.scanLine(int(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Red and green above, blue and near-white below. A swap of channels or a flip of the picture
// therefore changes the colour found at a given point.
QImage Quadrants(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  const int hw = size.width() / 2;
  const int hh = size.height() / 2;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y,
                     x < hw ? (y < hh ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                            : (y < hh ? qRgb(0, 255, 0) : qRgb(250, 250, 250)));
  return image;
}

TEST(JpegWriter, WritesABaselineJfifFileAtQualityNinetyWithFourTwoZeroSampling) {
  const QByteArray file = Encode(Quadrants(QSize(64, 48)));
  Decoded d;
  ASSERT_TRUE(DecodeInto(file, d));
  EXPECT_EQ(d.width, 64);
  EXPECT_EQ(d.height, 48);
  EXPECT_FALSE(d.progressive);
  EXPECT_TRUE(d.jfif);
  ASSERT_EQ(d.components, 3);
  EXPECT_EQ(d.sampling[0][0], 2);
  EXPECT_EQ(d.sampling[0][1], 2);
  EXPECT_EQ(d.sampling[1][0], 1);
  EXPECT_EQ(d.sampling[1][1], 1);
  EXPECT_EQ(d.sampling[2][0], 1);
  EXPECT_EQ(d.sampling[2][1], 1);
  // Quality 90 scales the standard tables by 20%: 16 becomes 3, 17 becomes 3.
  EXPECT_EQ(d.lumaQuant0, 3);
  EXPECT_EQ(d.chromaQuant0, 3);
  // A baseline frame marker, never a progressive one.
  EXPECT_TRUE(file.contains(QByteArray("\xFF\xC0", 2)));
  // Within the compressed scan a 0xFF data byte is followed by a stuffed zero, so picture data
  // cannot imitate this pair.
  EXPECT_FALSE(file.contains(QByteArray("\xFF\xC2", 2)));
}

TEST(JpegWriter, KeepsTheColoursInTheirPlaces) {
  const QImage picture = Quadrants(QSize(64, 48));
  Decoded d;
  ASSERT_TRUE(DecodeInto(Encode(picture), d));
  // With chroma halved both ways, colour is coded in squares of 16 pixels. At 64 by 48 the seams
  // are at x = 32 and y = 24, and each point lies in a square of a single colour, so a tolerance
  // of 8 covers the coding loss.
  for (QPoint p : {QPoint(8, 8), QPoint(56, 8), QPoint(8, 40), QPoint(56, 40)}) {
    const QRgb want = picture.pixel(p);
    const QRgb got = d.image.pixel(p);
    EXPECT_LE(std::abs(qRed(got) - qRed(want)), 8) << p.x() << "," << p.y();
    EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), 8) << p.x() << "," << p.y();
    EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), 8) << p.x() << "," << p.y();
  }
}

TEST(JpegWriter, APictureWithNoPixelsIsNoBytes) {
  EXPECT_TRUE(Encode(QImage()).isEmpty());
}

TEST(JpegWriter, AnEncoderFailureRaisesItsMessageNumberAndTheProgramGoesOn) {
  // Wider than any JPEG may be.
  QImage tooWide(70000, 1, QImage::Format_RGB32);
  tooWide.fill(Qt::white);
  try {
    Encode(tooWide);
    FAIL() << "encoded";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("JPEG エラー #%1").arg(JERR_IMAGE_TOO_BIG));
  }
}

TEST(JpegWriter, AFailingSinkRaisesItsOwnError) {
  struct FullDisk final : ByteSink {
    void Write(const char*, std::size_t) override { throw AppError(QStringLiteral("disk full")); }
  } sink;
  try {
    // The exception thrown in Write must reach the caller with its own text, not replaced by a
    // JPEG error number.
    WriteJpeg(sink, Quadrants(QSize(512, 512)));
    FAIL() << "wrote";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("disk full"));
  }
}

}  // namespace
}  // namespace potrina
