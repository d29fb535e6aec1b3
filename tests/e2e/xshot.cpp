// Saves what an X display shows: xshot FILE.png [X Y WIDTH HEIGHT]
#include <cstdio>
#include <cstdlib>

#include "x_display.h"

int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s FILE.png [X Y WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  potrina::test::XDisplay display;
  if (!display.ok()) {
    std::fprintf(stderr, "xshot: cannot open the display\n");
    return 1;
  }
  QRect area;
  // Without the four numbers the area stays a null rectangle. atoi gives 0 for text that is not a
  // number.
  if (argc == 6) area = QRect(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  const QImage image = display.GrabRoot(area);
  // The format follows from the suffix of the file name, so a name without a known one also ends
  // here with status 1.
  if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "xshot: cannot grab or write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
