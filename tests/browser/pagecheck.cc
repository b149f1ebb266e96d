// Compares a browser's screenshot of a boardview --html page with the PNG
// boardview draws of the same file, cell by cell: in every cell the colour
// most of its pixels have (the background, or the ink of a block) must be
// the picture's within a small tolerance, and so must each half of a half
// block. The file itself says which cells hold which glyphs.
//
// usage: pagecheck FILE SCREENSHOT.png PICTURE.png CELLWIDTH ROWHEIGHT
//   SCREENSHOT is the page's <pre> alone, from its top left corner.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/hostfiles.h"
#include "view/display.h"
#include "view/showfile.h"

namespace {

struct image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> rgb;
};

bool readpng(const std::string& path, image& out) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
  png.format = PNG_FORMAT_RGB;
  out.width = png.width;
  out.height = png.height;
  out.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

struct colour {
  int r = 0, g = 0, b = 0;
};

std::string shown(const colour& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The colour most pixels of the rectangle have; a pixel outside the image
// does not count. Returns false when the rectangle holds no pixel.
bool majority(const image& picture, double left, double top, double right, double bottom, colour& out) {
  std::map<long, int> counts;
  for (long y = std::lround(std::ceil(top)); y < std::lround(std::floor(bottom)); ++y) {
    for (long x = std::lround(std::ceil(left)); x < std::lround(std::floor(right)); ++x) {
      if (x < 0 || y < 0 || x >= static_cast<long>(picture.width) || y >= static_cast<long>(picture.height)) {
        continue;
      }
      size_t at = (static_cast<size_t>(y) * picture.width + static_cast<size_t>(x)) * 3;
      counts[picture.rgb[at] << 16 | picture.rgb[at + 1] << 8 | picture.rgb[at + 2]] += 1;
    }
  }
  if (counts.empty()) return false;
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > best->second) best = it;
  out = {static_cast<int>(best->first >> 16), static_cast<int>(best->first >> 8 & 255),
         static_cast<int>(best->first & 255)};
  return true;
}

constexpr int tolerance = 24;

bool near(const colour& a, const colour& b) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A part of a cell, as fractions of its width and height.
struct part {
  const char* name;
  double left, top, right, bottom;
};

const std::vector<part> whole = {{"cell", 0, 0, 1, 1}};
const std::vector<part> upperlower = {{"upper half", 0, 0, 1, 0.5}, {"lower half", 0, 0.5, 1, 1}};
const std::vector<part> leftright = {{"left half", 0, 0, 0.5, 1}, {"right half", 0.5, 0, 1, 1}};

const std::vector<part>& partsof(unsigned char byte) {
  switch (byte) {
    case 0xDC:
    case 0xDF: return upperlower;
    case 0xDD:
    case 0xDE: return leftright;
    default: return whole;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: pagecheck FILE SCREENSHOT.png PICTURE.png CELLWIDTH ROWHEIGHT\n");
    return 2;
  }
  display screen;
  std::string error;
  hostfiles files;
  if (!showfile(files, argv[1], screen, error)) {
    std::fprintf(stderr, "pagecheck: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  image shot;
  image picture;
  if (!readpng(argv[2], shot) || !readpng(argv[3], picture)) {
    std::fprintf(stderr, "pagecheck: cannot read %s or %s\n", argv[2], argv[3]);
    return 2;
  }
  const double cellwidth = std::atof(argv[4]);
  const double rowheight = std::atof(argv[5]);
  const size_t rows = screen.grid.rows.size();
  if (picture.width != 640 || picture.height < rows * 16) {
    std::fprintf(stderr, "pagecheck: the picture is %ux%u, not 640 wide with %zu rows\n", picture.width,
                 picture.height, rows);
    return 1;
  }
  // Only whole pixels of a cell count, and not its edge pixels, which a
  // browser may blend with the neighbour's at a fraction of a pixel; the
  // rest is large enough that a letter's ink never has most of it.
  const double inset = 0.5;
  int wrong = 0;
  int compared = 0;
  for (size_t r = 0; r < rows; ++r) {
    for (int c = 0; c < screenwidth; ++c) {
      unsigned char byte = screen.grid.rows[r][static_cast<size_t>(c)].byte;
      // A shade is a dot pattern each draws its own way: neither its ink
      // nor its paper is what most of its pixels have.
      if (byte >= 0xB0 && byte <= 0xB2) continue;
      for (const part& p : partsof(byte)) {
        colour seen;
        colour drawn;
        double x = c * cellwidth;
        double y = static_cast<double>(r) * rowheight;
        bool inshot = majority(shot, x + p.left * cellwidth + inset, y + p.top * rowheight + inset,
                               x + p.right * cellwidth - inset, y + p.bottom * rowheight - inset, seen);
        bool inpicture = majority(picture, c * 8 + p.left * 8, r * 16 + p.top * 16.0, c * 8 + p.right * 8,
                                  r * 16 + p.bottom * 16.0, drawn);
        ++compared;
        if (!inshot || !inpicture || !near(seen, drawn)) {
          if (++wrong <= 20) {
            std::fprintf(stderr, "row %zu column %d (byte 0x%02X), %s: the page shows %s, the picture %s\n",
                         r + 1, c + 1, byte, p.name, inshot ? shown(seen).c_str() : "nothing",
                         shown(drawn).c_str());
          }
        }
      }
    }
  }
  std::printf("%d of %d cells and halves differ\n", wrong, compared);
  return wrong == 0 ? 0 : 1;
}
