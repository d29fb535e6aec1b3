#include "core/png_writer.h"

#include <libdeflate.h>

#include <QtEndian>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace potrina {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Below this, a thread costs more than it saves.
constexpr qint64 kPixelsPerStripe = 1'000'000;
constexpr int kMostStripes = 8;
// Filtered bytes per deflate block: each block gets codes of its own, fitted to its part of the screen.
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kMostIdat = 1 << 20;
constexpr int kMostCodeBits = 15;

void Append32(Bytes& out, std::uint32_t value) {
  std::uint8_t bytes[4];
  qToBigEndian(value, bytes);
  out.insert(out.end(), bytes, bytes + 4);
}

void WriteChunk(ByteSink& sink, const char type[4], const std::uint8_t* data, std::size_t size) {
  Bytes head;
  Append32(head, std::uint32_t(size));
  head.insert(head.end(), type, type + 4);
  std::uint32_t crc = libdeflate_crc32(0, type, 4);
  if (size) crc = libdeflate_crc32(crc, data, size);
  sink.Write(reinterpret_cast<const char*>(head.data()), head.size());
  if (size) sink.Write(reinterpret_cast<const char*>(data), size);
  Bytes tail;
  Append32(tail, crc);
  sink.Write(reinterpret_cast<const char*>(tail.data()), tail.size());
}

// Room for what is written before it is read, never cleared first: clearing fresh memory costs the
// system a fault for every page, and most of an output buffer is never touched.
template <class T>
class Buffer {
 public:
  explicit Buffer(std::size_t capacity = 0)
      : data_(capacity ? std::make_unique_for_overwrite<T[]>(capacity) : nullptr), capacity_(capacity) {}
  T* data() const { return data_.get(); }
  std::size_t capacity() const { return capacity_; }
  // At least this much room, the first `keep` kept.
  void Grow(std::size_t capacity, std::size_t keep) {
    if (capacity <= capacity_) return;
    auto larger = std::make_unique_for_overwrite<T[]>(capacity);
    if (keep) std::memcpy(larger.get(), data_.get(), keep * sizeof(T));
    data_ = std::move(larger);
    capacity_ = capacity;
  }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t capacity_ = 0;
};

// Deflate's bits, least significant first.
class BitWriter {
 public:
  explicit BitWriter(Buffer<std::uint8_t>& out) : out_(&out) {}
  void Reserve(std::size_t bytes) {
    const std::size_t used = Used();
    if (out_->capacity() - used >= bytes + 16) return;
    out_->Grow(std::max(out_->capacity() * 2, used + bytes + 16), used);
    at_ = out_->data() + used;
  }
  std::size_t Used() const { return std::size_t(at_ - out_->data()); }
  void Put(std::uint32_t bits, int count) {
    pending_ |= std::uint64_t(bits) << filled_;
    filled_ += count;
    if (filled_ >= 32) {
      const auto word = std::uint32_t(pending_);
      std::memcpy(at_, &word, 4);  // little-endian machines only, as the x86 and Arm builds are
      at_ += 4;
      pending_ >>= 32;
      filled_ -= 32;
    }
  }
  void AlignToByte() {
    while (filled_ > 0) {
      *at_++ = std::uint8_t(pending_);
      pending_ >>= 8;
      filled_ = std::max(0, filled_ - 8);
    }
  }

 private:
  Buffer<std::uint8_t>* out_;
  std::uint8_t* at_ = out_->data();
  std::uint64_t pending_ = 0;
  int filled_ = 0;
};

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

// Code lengths of at most `limit` bits for the frequencies, zero for a symbol never used: the
// minimum-redundancy lengths (Moffat and Katajainen's in-place method), the longest folded back under
// the limit as miniz does.
void CodeLengths(const std::uint32_t* frequencies, int symbols, int limit, std::uint8_t* lengths) {
  std::array<std::pair<std::uint32_t, int>, 288> used{};
  int n = 0;
  for (int s = 0; s < symbols; ++s) {
    lengths[s] = 0;
    if (frequencies[s]) used[std::size_t(n++)] = {frequencies[s], s};
  }
  if (n == 0) return;
  if (n == 1) {
    lengths[used[0].second] = 1;
    return;
  }
  std::sort(used.begin(), used.begin() + n);
  std::array<std::uint32_t, 288> a{};
  for (int i = 0; i < n; ++i) a[std::size_t(i)] = used[std::size_t(i)].first;
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < n - 1; ++next) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = std::uint32_t(next);
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = std::uint32_t(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int available = 1, inUse = 0, depth = 0;
  root = n - 2;
  int next = n - 1;
  while (available > 0) {
    while (root >= 0 && int(a[root]) == depth) {
      ++inUse;
      --root;
    }
    while (available > inUse) {
      a[next--] = std::uint32_t(depth);
      --available;
    }
    available = 2 * inUse;
    ++depth;
    inUse = 0;
  }
  // a[i] is now the length of the i-th rarest symbol; count them per length, capped.
  std::array<int, 33> perLength{};
  for (int i = 0; i < n; ++i) ++perLength[std::min<std::size_t>(a[i], 32)];
  for (int l = limit + 1; l <= 32; ++l) {
    perLength[limit] += perLength[l];
    perLength[l] = 0;
  }
  std::uint32_t kraft = 0;
  for (int l = limit; l > 0; --l) kraft += std::uint32_t(perLength[l]) << (limit - l);
  while (kraft != (1U << limit)) {
    --perLength[limit];
    for (int l = limit - 1; l > 0; --l)
      if (perLength[l]) {
        --perLength[l];
        perLength[l + 1] += 2;
        break;
      }
    --kraft;
  }
  // The rarest get the longest.
  int i = 0;
  for (int l = limit; l > 0; --l)
    for (int k = 0; k < perLength[l]; ++k) lengths[used[std::size_t(i++)].second] = std::uint8_t(l);
}

// Canonical codes for the lengths, bit-reversed for writing least significant first.
void Codes(const std::uint8_t* lengths, int symbols, std::uint16_t* codes) {
  std::array<int, kMostCodeBits + 2> count{}, next{};
  for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
  count[0] = 0;
  for (int l = 1, code = 0; l <= kMostCodeBits; ++l) {
    code = (code + count[l - 1]) << 1;
    next[l] = code;
  }
  for (int s = 0; s < symbols; ++s) {
    const int length = lengths[s];
    if (!length) continue;
    int code = next[length]++, reversed = 0;
    for (int b = 0; b < length; ++b, code >>= 1) reversed = (reversed << 1) | (code & 1);
    codes[s] = std::uint16_t(reversed);
  }
}

// Match lengths 3 to 258 as deflate codes them: symbol, extra bits and their value.
struct LengthCode {
  std::uint16_t symbol;
  std::uint8_t extraBits;
  std::uint8_t extra;
};
const std::array<LengthCode, 259>& LengthCodes() {
  static const std::array<LengthCode, 259> table = [] {
    static constexpr int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<LengthCode, 259> t{};
    for (int code = 0; code < 29; ++code)
      for (int length = kBase[code]; length < 259 && (code == 28 || length < kBase[code + 1]); ++length)
        t[std::size_t(length)] = {std::uint16_t(257 + code), std::uint8_t(kExtra[code]),
                                  std::uint8_t(length - kBase[code])};
    return t;
  }();
  return table;
}

constexpr int kEndOfBlock = 256;
constexpr int kLiteralSymbols = 286;
constexpr std::uint16_t kMatch = 0x8000;

// How many of the bytes, up to `most`, repeat `byte`; eight at a time, as flat areas are long.
inline std::size_t RunOf(std::uint8_t byte, const std::uint8_t* at, std::size_t most) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i repeated = _mm_set1_epi8(char(byte));
  for (; n + 16 <= most; n += 16) {
    const auto same = unsigned(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n)), repeated)));
    if (same != 0xffffU) return n + std::size_t(__builtin_ctz(~same));
  }
#endif
  const std::uint64_t pattern = byte * 0x0101010101010101ULL;
  for (; n + 8 <= most; n += 8) {
    std::uint64_t word;
    std::memcpy(&word, at + n, 8);
    if (const std::uint64_t differs = word ^ pattern) return n + std::size_t(__builtin_ctzll(differs) / 8);
  }
  while (n < most && at[n] == byte) ++n;
  return n;
}

// How many bytes from `at` start no run: a byte starts one where the three after it repeat it.
inline std::size_t LiteralsAt(const std::uint8_t* at, std::size_t size) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const auto load = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  for (; n + 19 <= size; n += 16) {
    const __m128i here = load(at + n);
    const __m128i repeats = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(here, load(at + n + 1)), _mm_cmpeq_epi8(here, load(at + n + 2))),
        _mm_cmpeq_epi8(here, load(at + n + 3)));
    if (const int starts = _mm_movemask_epi8(repeats))
      return n + std::size_t(__builtin_ctz(unsigned(starts)));
  }
#endif
  for (; n + 3 < size; ++n)
    if (at[n + 1] == at[n] && at[n + 2] == at[n] && at[n + 3] == at[n]) return n;
  return n;
}

// One deflate block of the filtered bytes with codes of its own. Screens are filtered into runs of
// the same byte (flat areas and repeated rows become zeros), so the only matches sought are runs: the
// byte before, repeated. That finds what a screen packs with in one pass.
void DeflateBlock(BitWriter& bits, const std::uint8_t* data, std::size_t size, bool final,
                  std::uint16_t* tokens) {
  const auto& lengthCodes = LengthCodes();
  std::array<std::uint32_t, kLiteralSymbols> frequencies{};
  std::uint16_t* token = tokens;
  for (std::size_t i = 0; i < size;) {
    // Bytes that start no run go as literals, found sixteen at a time where there are many (a photo).
    const std::size_t literals = LiteralsAt(data + i, size - i);
    for (const std::uint8_t* end = data + i + literals; data + i < end; ++i) {
      *token++ = data[i];
      ++frequencies[data[i]];
    }
    if (i >= size) break;
    const std::uint8_t byte = data[i++];
    *token++ = byte;
    ++frequencies[byte];
    for (;;) {
      const std::size_t run = RunOf(byte, data + i, std::min<std::size_t>(258, size - i));
      if (run < 3) break;
      *token++ = std::uint16_t(kMatch | run);
      ++frequencies[lengthCodes[run].symbol];
      i += run;
    }
  }
  ++frequencies[kEndOfBlock];
  const std::size_t tokenCount = std::size_t(token - tokens);

  std::array<std::uint8_t, kLiteralSymbols> lengths{};
  CodeLengths(frequencies.data(), kLiteralSymbols, kMostCodeBits, lengths.data());
  std::array<std::uint16_t, kLiteralSymbols> codes{};
  Codes(lengths.data(), kLiteralSymbols, codes.data());
  // Every match is at distance 1; two distance codes of one bit make a complete code, which every
  // decoder takes.
  const std::uint8_t distanceLengths[2] = {1, 1};

  // The header: the code lengths themselves, run-length coded.
  int literalCount = kLiteralSymbols;
  while (literalCount > 257 && lengths[std::size_t(literalCount - 1)] == 0) --literalCount;
  std::vector<std::uint8_t> all(lengths.begin(), lengths.begin() + literalCount);
  all.insert(all.end(), distanceLengths, distanceLengths + 2);
  struct LengthToken {
    std::uint8_t symbol, extra;
  };
  std::vector<LengthToken> header;
  std::array<std::uint32_t, 19> headerFrequencies{};
  for (std::size_t i = 0; i < all.size();) {
    const std::uint8_t length = all[i];
    std::size_t run = 1;
    while (i + run < all.size() && all[i + run] == length) ++run;
    i += run;
    const auto add = [&](std::uint8_t symbol, std::uint8_t extra) {
      header.push_back({symbol, extra});
      ++headerFrequencies[symbol];
    };
    if (length == 0) {
      for (; run >= 11; run -= std::min<std::size_t>(run, 138))
        add(18, std::uint8_t(std::min<std::size_t>(run, 138) - 11));
      if (run >= 3) {
        add(17, std::uint8_t(run - 3));
        run = 0;
      }
      for (; run > 0; --run) add(0, 0);
    } else {
      add(length, 0);
      --run;
      for (; run >= 3; run -= std::min<std::size_t>(run, 6))
        add(16, std::uint8_t(std::min<std::size_t>(run, 6) - 3));
      for (; run > 0; --run) add(length, 0);
    }
  }
  // A code of one symbol would be incomplete, which decoders refuse here.
  if (std::count_if(headerFrequencies.begin(), headerFrequencies.end(), [](std::uint32_t f) { return f; }) <
      2)
    ++headerFrequencies[headerFrequencies[0] ? 1 : 0];
  std::array<std::uint8_t, 19> headerLengths{};
  CodeLengths(headerFrequencies.data(), 19, 7, headerLengths.data());
  std::array<std::uint16_t, 19> headerCodes{};
  Codes(headerLengths.data(), 19, headerCodes.data());
  static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int orderCount = 19;
  while (orderCount > 4 && headerLengths[std::size_t(kOrder[orderCount - 1])] == 0) --orderCount;

  // Literals take at most 15 bits, a run 15 + 5 + 1: room for the worst.
  bits.Reserve(tokenCount * 3 + 1024);
  bits.Put(final ? 1 : 0, 1);
  bits.Put(2, 2);  // dynamic codes
  bits.Put(std::uint32_t(literalCount - 257), 5);
  bits.Put(2 - 1, 5);
  bits.Put(std::uint32_t(orderCount - 4), 4);
  for (int i = 0; i < orderCount; ++i) bits.Put(headerLengths[std::size_t(kOrder[i])], 3);
  for (const LengthToken& t : header) {
    bits.Put(headerCodes[t.symbol], headerLengths[t.symbol]);
    if (t.symbol == 16) bits.Put(t.extra, 2);
    if (t.symbol == 17) bits.Put(t.extra, 3);
    if (t.symbol == 18) bits.Put(t.extra, 7);
  }
  // Each literal, and each run with its extra bits and its distance (code 0, one bit: 0), as one piece
  // of at most 21 bits.
  std::array<std::uint32_t, 256> literalBits{};
  std::array<std::uint8_t, 256> literalBitCount{};
  for (int byte = 0; byte < 256; ++byte) {
    literalBits[std::size_t(byte)] = codes[std::size_t(byte)];
    literalBitCount[std::size_t(byte)] = lengths[std::size_t(byte)];
  }
  std::array<std::uint32_t, 259> runBits{};
  std::array<std::uint8_t, 259> runCount{};
  for (int run = 3; run <= 258; ++run) {
    const LengthCode& length = lengthCodes[std::size_t(run)];
    const int codeLength = lengths[length.symbol];
    runBits[std::size_t(run)] = codes[length.symbol] | (std::uint32_t(length.extra) << codeLength);
    runCount[std::size_t(run)] = std::uint8_t(codeLength + length.extraBits + 1);
  }
  // A copy of the writer, which the compiler keeps in registers: the bytes it stores could alias the
  // original's fields.
  BitWriter out = bits;
  for (std::size_t i = 0; i < tokenCount; ++i) {
    const std::uint16_t t = tokens[i];
    if (t & kMatch)
      out.Put(runBits[t & 0x1ff], runCount[t & 0x1ff]);
    else
      out.Put(literalBits[t], literalBitCount[t]);
  }
  out.Put(codes[kEndOfBlock], lengths[kEndOfBlock]);
  bits = out;
}

inline std::uint8_t Paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const int pa = std::abs(int(b) - int(c)), pb = std::abs(int(a) - int(c));
  const int pc = std::abs(int(a) + int(b) - 2 * int(c));
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

#if defined(__SSE2__)
// The same for eight bytes at once, widened to 16 bits.
inline __m128i Paeth8(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
  const __m128i abc = _mm_add_epi16(bc, ac);
  const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
  const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
  const __m128i pc = _mm_max_epi16(abc, _mm_sub_epi16(zero, abc));
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i notB = _mm_cmpgt_epi16(pb, pc);
  const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
  return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}
#endif

// The bytes of a row (32-bit pixels, alpha included) less their Paeth prediction from the left
// neighbour and the row above, which is null for the first row: there it is the left neighbour alone.
void FilterQuads(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out) {
  if (!above) {
    for (std::size_t i = 0; i < 4; ++i) out[i] = row[i];
    for (std::size_t i = 4; i < bytes; ++i) out[i] = std::uint8_t(row[i] - row[i - 4]);
    return;
  }
  for (std::size_t i = 0; i < 4; ++i) out[i] = std::uint8_t(row[i] - above[i]);
  std::size_t i = 4;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto load = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  for (; i + 16 <= bytes; i += 16) {
    const __m128i a = load(row + i - 4), b = load(above + i), c = load(above + i - 4);
    const __m128i low =
        Paeth8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high =
        Paeth8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_sub_epi8(load(row + i), _mm_packus_epi16(low, high)));
  }
#endif
  for (; i < bytes; ++i) out[i] = std::uint8_t(row[i] - Paeth(row[i - 4], above[i], above[i - 4]));
}

#if defined(__x86_64__)
// Four pixels at a time, B, G, R, A to R, G, B, by one byte shuffle: SSSE3, which the baseline lacks and
// nearly every processor of the last fifteen years has. Stores sixteen bytes for twelve.
__attribute__((target("ssse3"))) void PackRgbSsse3(const std::uint8_t* quads, int pixels, std::uint8_t* out) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  for (int x = 0; x < pixels; x += 4, quads += 16, out += 12)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quads)), order));
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// A row Paeth-filtered as R, G, B from its 32-bit pixels; `out` has room for a byte more.
void FilterRow(const std::uint8_t* row, const std::uint8_t* above, int width, std::uint8_t* quads,
               std::uint8_t* out) {
  FilterQuads(row, above, std::size_t(width) * 4, quads);
  // Memory holds B, G, R, A; each pixel is stored as four bytes, the fourth overwritten by the next.
  int x = 0;
#if defined(__x86_64__)
  if (HasSsse3()) {
    PackRgbSsse3(quads, width & ~3, out);
    x = width & ~3;
    out += std::size_t(x) * 3;
    quads += std::size_t(x) * 4;
  }
#endif
  for (; x < width; ++x, out += 3, quads += 4) {
    std::uint32_t pixel;
    std::memcpy(&pixel, quads, 4);
    const std::uint32_t rgb = ((pixel >> 16) & 0xff) | (pixel & 0xff00) | ((pixel & 0xff) << 16);
    std::memcpy(out, &rgb, 4);
  }
}

bool Black(const std::uint8_t* row, int width) {
  const auto* pixel = reinterpret_cast<const std::uint32_t*>(row);
  // Most rows are not: the first pixels tell.
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint32_t any = 0;
    for (int k = 0; k < 8; ++k) any |= pixel[x + k];
    if (any & 0x00ffffffU) return false;
  }
  for (; x < width; ++x)
    if (pixel[x] & 0x00ffffffU) return false;
  return true;
}

struct Stripe {
  Buffer<std::uint8_t> deflated;
  std::size_t size = 0;
  std::uint32_t adler = 1;
  std::size_t length = 0;  // of the filtered rows
};

// Rows [top, bottom) filtered and deflated as a piece of the one stream: the last piece ends it, the
// others end on a byte boundary with an empty stored block, where the next one takes over.
// The first begins with zlib's header; the last leaves room for the checksum of all.
Stripe DeflateRows(const QImage& picture, int top, int bottom, bool first, bool last) {
  const int width = picture.width();
  const std::size_t rowBytes = std::size_t(width) * 3 + 1;
  const int rowsPerBlock = int(std::max<std::size_t>(1, kBlockBytes / rowBytes));
  const std::size_t blockBytes = rowBytes * std::size_t(rowsPerBlock);
  // Room for the pixel packing's last store, four bytes beyond.
  Buffer<std::uint8_t> filtered(blockBytes + 16);
  Buffer<std::uint8_t> quads(std::size_t(width) * 4);
  Buffer<std::uint16_t> tokens(blockBytes + 1);
  Stripe stripe;
  stripe.length = rowBytes * std::size_t(bottom - top);
  // Room for most pictures at once: pages never written cost nothing.
  stripe.deflated.Grow(stripe.length + stripe.length / 2 + 4096, 0);
  BitWriter bits(stripe.deflated);
  if (first) bits.Put(0x0178, 16);  // deflate, 32 KiB window, fastest, no dictionary
  for (int y = top; y < bottom;) {
    const int rows = std::min(rowsPerBlock, bottom - y);
    std::uint8_t* out = filtered.data();
    for (int r = 0; r < rows; ++r, ++y, out += rowBytes) {
      const std::uint8_t* row = picture.constScanLine(y);
      if (Black(row, width)) {
        // Unfiltered, so that the run of zeros goes on through the filter's byte: a dark screen's rows
        // pack as one run, as they do in libpng's files.
        std::memset(out, 0, rowBytes);
        continue;
      }
      out[0] = 4;  // Paeth
      FilterRow(row, y > 0 ? picture.constScanLine(y - 1) : nullptr, width, quads.data(), out + 1);
    }
    const std::size_t size = std::size_t(out - filtered.data());
    stripe.adler = libdeflate_adler32(stripe.adler, filtered.data(), size);
    DeflateBlock(bits, filtered.data(), size, last && y == bottom, tokens.data());
  }
  if (!last) {
    bits.Reserve(8);
    bits.Put(0, 3);  // a stored block, not the last
    bits.AlignToByte();
    bits.Put(0xFFFF0000U, 32);  // its length 0, and that length inverted
  }
  bits.Reserve(8);
  bits.AlignToByte();
  stripe.size = bits.Used();
  return stripe;
}

// Adler-32 of two pieces together from theirs (as zlib's adler32_combine).
std::uint32_t CombineAdler(std::uint32_t first, std::uint32_t second, std::size_t secondLength) {
  constexpr std::uint32_t kBase = 65521;
  const std::uint32_t remainder = std::uint32_t(secondLength % kBase);
  std::uint32_t sum1 = first & 0xffff;
  std::uint32_t sum2 = (remainder * sum1) % kBase;
  sum1 += (second & 0xffff) + kBase - 1;
  sum2 += (first >> 16) + (second >> 16) + kBase - remainder;
  if (sum1 >= kBase) sum1 -= kBase;
  if (sum1 >= kBase) sum1 -= kBase;
  if (sum2 >= (kBase << 1)) sum2 -= (kBase << 1);
  if (sum2 >= kBase) sum2 -= kBase;
  return sum1 | (sum2 << 16);
}

}  // namespace

void WritePng(ByteSink& sink, const QImage& source, int stripes) {
  if (source.isNull()) return;
  const QImage picture = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
  const int height = picture.height();
  if (stripes <= 0) {
    const qint64 pixels = qint64(picture.width()) * height;
    stripes = int(
        std::clamp<qint64>(pixels / kPixelsPerStripe, 1, std::max(1U, std::thread::hardware_concurrency())));
  }
  stripes = std::clamp(stripes, 1, std::min(kMostStripes, height));

  // The first stripe on this thread, the others each on one of their own.
  const auto rowOf = [&](int stripe) { return int(qint64(height) * stripe / stripes); };
  std::vector<std::future<Stripe>> others;
  for (int s = 1; s < stripes; ++s) {
    const auto stripe = [&picture, top = rowOf(s), bottom = rowOf(s + 1), last = s == stripes - 1] {
      return DeflateRows(picture, top, bottom, false, last);
    };
    try {
      others.push_back(std::async(std::launch::async, stripe));
    } catch (const std::system_error&) {
      // No thread to be had: this one deflates it in its turn.
      others.push_back(std::async(std::launch::deferred, stripe));
    }
  }
  std::vector<Stripe> pieces;
  pieces.push_back(DeflateRows(picture, 0, rowOf(1), true, stripes == 1));
  for (auto& other : others) pieces.push_back(other.get());

  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  sink.Write(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  Bytes header;
  Append32(header, std::uint32_t(picture.width()));
  Append32(header, std::uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  WriteChunk(sink, "IHDR", header.data(), header.size());

  // The stream: zlib's header, the pieces, the checksum of all rows; cut into chunks anywhere.
  std::uint32_t adler = pieces.front().adler;
  for (std::size_t i = 1; i < pieces.size(); ++i)
    adler = CombineAdler(adler, pieces[i].adler, pieces[i].length);
  Stripe& last = pieces.back();
  qToBigEndian(adler, last.deflated.data() + last.size);
  last.size += 4;
  for (const Stripe& piece : pieces)
    for (std::size_t at = 0; at < piece.size; at += kMostIdat)
      WriteChunk(sink, "IDAT", piece.deflated.data() + at, std::min(kMostIdat, piece.size - at));
  WriteChunk(sink, "IEND", nullptr, 0);
}

}  // namespace potrina
