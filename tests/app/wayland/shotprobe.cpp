// Looks at a screenshot (binary PPM on stdin, as grim -t ppm writes it):
//   lit              how many pixels are not black
//   uneven N         how many N x N blocks (from the top left) hold more than one colour
//   brightness       the mean of each pixel's brightest channel
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

bool Read(Image& image) {
  std::string magic;
  int maximum = 0;
  std::cin >> magic >> image.width >> image.height >> maximum;
  if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return false;
  std::cin.get();
  image.rgb.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  return image.rgb.size() >= size_t(image.width) * size_t(image.height) * 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  Image image;
  if (!Read(image)) {
    std::fputs("shotprobe: no PPM image on stdin\n", stderr);
    return 2;
  }
  uint64_t count = 0;
  if (command == "lit") {
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) count += image.At(x, y) != 0;
    }
  } else if (command == "uneven" && argc > 2) {
    const int n = std::stoi(argv[2]);
    for (int by = 0; by + n <= image.height; by += n) {
      for (int bx = 0; bx + n <= image.width; bx += n) {
        bool even = true;
        for (int y = by; y < by + n; ++y) {
          for (int x = bx; x < bx + n; ++x) even = even && image.At(x, y) == image.At(bx, by);
        }
        count += !even;
      }
    }
  } else if (command == "brightness") {
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
      count += std::max({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
    }
    count /= uint64_t(image.width) * uint64_t(image.height);
  } else {
    std::fputs("usage: shotprobe lit | uneven N | brightness < image.ppm\n", stderr);
    return 2;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(count));
  return 0;
}
