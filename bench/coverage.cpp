/*
 * Collects rectangles as column spans per row and counts the rows that are completely covered.
 * Both Add overloads clip their input and pass it to AddSpan, the one place that changes spans or
 * the count. Full can therefore compare two numbers without looking at any row.
 */
#include "coverage.h"

#include <algorithm>

namespace potrina::bench {

Coverage::Coverage(int width, int height) : width_(std::max(0, width)), rows_(std::max(0, height)) {}

void Coverage::Add(int x, int y, int width, int height) {
  const int left = std::max(0, x), right = std::min(width_, x + width);
  const int top = std::max(0, y), bottom = std::min(this->height(), y + height);
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) AddSpan(row, left, right);
}

void Coverage::Add(const Coverage& other) {
  const int rows = std::min(height(), other.height());
  for (int row = 0; row < rows; ++row)
    for (const Span& span : other.rows_[row]) AddSpan(row, span.begin, std::min(span.end, width_));
}

bool Coverage::Covered(int x, int y) const {
  if (y < 0 || y >= height()) return false;
  for (const Span& span : rows_[y])
    if (x >= span.begin && x < span.end) return true;
  return false;
}

// Rebuilds the row in order, widening the new span over each one it meets. With [0,10) and [20,30)
// present, adding [10,20) touches both and leaves [0,30).
void Coverage::AddSpan(int row, int begin, int end) {
  std::vector<Span>& spans = rows_[row];
  if (begin >= end) return;
  const bool wasFull = spans.size() == 1 && spans.front().begin == 0 && spans.front().end == width_;
  // A full row must not reach the count at the end again, or fullRows_ would exceed the rows
  // really covered.
  if (wasFull) return;
  // Spans that touch the new one, even edge to edge, melt into it.
  std::vector<Span> merged;
  merged.reserve(spans.size() + 1);
  bool placed = false;
  for (const Span& span : spans) {
    if (span.end < begin) {
      merged.push_back(span);
    } else if (span.begin > end) {
      if (!placed) merged.push_back({begin, end});
      placed = true;
      merged.push_back(span);
    } else {
      begin = std::min(begin, span.begin);
      end = std::max(end, span.end);
    }
  }
  if (!placed) merged.push_back({begin, end});
  spans = std::move(merged);
  if (spans.size() == 1 && spans.front().begin == 0 && spans.front().end == width_) ++fullRows_;
}

}  // namespace potrina::bench
