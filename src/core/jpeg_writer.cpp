/*
 * Encodes a picture as JPEG through libjpeg and hands the bytes to a sink in chunks. WriteJpeg
 * wires up an Encoder and cleans up after it, EncodeRows drives the library, and the callbacks
 * find the Encoder again through client_data. Errors from libjpeg and from the sink both end
 * EncodeRows early, and WriteJpeg turns them into C++ exceptions once the library's memory is
 * released.
 */
#include "core/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <exception>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "core/app_error.h"
#include "core/messages.h"

namespace potrina {
namespace {

constexpr int kQuality = 90;
constexpr std::size_t kChunk = 1 << 16;

// libjpeg is C: errors leave it by longjmp back to EncodeRows, never by a C++ exception.
struct Encoder {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_destination_mgr destination{};
  std::jmp_buf failed{};
  // Borrowed from the caller of WriteJpeg.
  ByteSink* sink = nullptr;
  // What the sink threw, kept here while libjpeg's frames are unwound by longjmp.
  std::exception_ptr sinkError;
  std::vector<JOCTET> buffer = std::vector<JOCTET>(kChunk);
};

Encoder& EncoderOf(j_common_ptr cinfo) {
  return *static_cast<Encoder*>(cinfo->client_data);
}

void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(EncoderOf(cinfo).failed, 1);
}
// Replaces libjpeg's default, which prints to stderr.
void OutputMessage(j_common_ptr) {}

void InitDestination(j_compress_ptr cinfo) {
  Encoder& e = EncoderOf(reinterpret_cast<j_common_ptr>(cinfo));
  e.destination.next_output_byte = e.buffer.data();
  e.destination.free_in_buffer = e.buffer.size();
}

// Stops the sink's exception from passing through libjpeg's C frames. It only reports failure, so
// that the callers raise the libjpeg error after the handler has been left.
bool Deliver(j_compress_ptr cinfo, std::size_t size) {
  Encoder& e = EncoderOf(reinterpret_cast<j_common_ptr>(cinfo));
  try {
    e.sink->Write(reinterpret_cast<const char*>(e.buffer.data()), size);
    return true;
  } catch (...) {
    e.sinkError = std::current_exception();
    return false;
  }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  // The whole buffer goes out whatever free_in_buffer says: libjpeg calls this when the buffer is
  // full and does not keep that count up to date here.
  if (!Deliver(cinfo, kChunk)) ERREXIT(cinfo, JERR_FILE_WRITE);
  InitDestination(cinfo);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  Encoder& e = EncoderOf(reinterpret_cast<j_common_ptr>(cinfo));
  // Only the filled part is sent: with 60000 of 65536 bytes free, 5536 go out.
  if (!Deliver(cinfo, e.buffer.size() - e.destination.free_in_buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Only plain data lives in this frame, so a longjmp out of libjpeg skips no destructor.
bool EncodeRows(Encoder& e, const QImage& image) {
  if (setjmp(e.failed)) return false;
  jpeg_compress_struct& cinfo = e.cinfo;
  jpeg_create_compress(&cinfo);
  // Set after creation, which clears the struct except for err and client_data.
  cinfo.dest = &e.destination;
  cinfo.image_width = JDIMENSION(image.width());
  cinfo.image_height = JDIMENSION(image.height());
  // Format_RGB32 lies in memory as blue, green, red, pad: libjpeg reads it as it is.
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  // The defaults depend on in_color_space, so that comes first; quality then adjusts the tables
  // the defaults set up.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

void WriteJpeg(ByteSink& sink, const QImage& picture) {
  if (picture.isNull() || picture.width() == 0 || picture.height() == 0) return;
  const QImage image =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  Encoder e;
  e.sink = &sink;
  e.cinfo.err = jpeg_std_error(&e.errors);
  e.errors.error_exit = ErrorExit;
  e.errors.output_message = OutputMessage;
  // Must be in place before EncodeRows, since even a failure during creation goes through
  // ErrorExit, which looks here for the jump buffer.
  e.cinfo.client_data = &e;
  e.destination.init_destination = InitDestination;
  e.destination.empty_output_buffer = EmptyOutputBuffer;
  e.destination.term_destination = TermDestination;

  const bool encoded = EncodeRows(e, image);
  const int code = e.errors.msg_code;
  jpeg_destroy_compress(&e.cinfo);  // safe also when creation itself failed
  // Comes before the test of encoded: a failed sink also leaves encoded false, and its own error
  // would be hidden behind a JPEG error number.
  if (e.sinkError) std::rethrow_exception(e.sinkError);
  if (!encoded) throw AppError(msg::JpegError(code));
}

}  // namespace potrina
