#pragma once

#include <vector>

namespace potrina::bench {

// Which pixels of a width × height area a number of rectangles have covered, kept row by row as
// sorted, disjoint spans: a window's damage adds up in a few rectangles, whatever its size.
class Coverage {
 public:
  Coverage(int width, int height);

  // Clipped to the area; an empty rectangle adds nothing.
  void Add(int x, int y, int width, int height);
  void Add(const Coverage& other);

  bool Full() const { return fullRows_ == int(rows_.size()); }
  bool Covered(int x, int y) const;
  int width() const { return width_; }
  int height() const { return int(rows_.size()); }

 private:
  struct Span {
    int begin;  // first column in it
    int end;    // first column after it
  };
  void AddSpan(int row, int begin, int end);

  int width_;
  std::vector<std::vector<Span>> rows_;
  int fullRows_ = 0;
};

}  // namespace potrina::bench
