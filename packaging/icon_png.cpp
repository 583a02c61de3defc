// icon_png: writes the launcher's icon as a PNG for the desktop's icon theme.
//   icon_png SCALE FILE.png
// The icon is pixel art, so a larger copy repeats each pixel SCALE times in both
// directions instead of smoothing it.
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "launcher/resources/button_pictures.h"

namespace {

struct Rgba {
  unsigned char r, g, b, a;
};

// The pixels of XPM data, row by row; empty when the data is not the plain XPM the
// launcher's pictures use (one colour key per "c" entry, #RRGGBB or None).
std::vector<std::vector<Rgba>> DecodeXpm(const char* const* xpm) {
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4) return {};
  std::map<std::string, Rgba> palette;
  for (int i = 1; i <= colours; ++i) {
    std::string line = xpm[i];
    std::string key = line.substr(0, perPixel);
    size_t at = line.find(" c ", perPixel);
    if (at == std::string::npos) return {};
    std::string value = line.substr(at + 3);
    Rgba colour = {0, 0, 0, 0};
    if (value[0] == '#' && value.size() >= 7) {
      unsigned long rgb = strtoul(value.c_str() + 1, nullptr, 16);
      colour = {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                static_cast<unsigned char>(rgb), 255};
    }
    palette[key] = colour;
  }
  std::vector<std::vector<Rgba>> rows(height, std::vector<Rgba>(width));
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    if (static_cast<int>(strlen(row)) != width * perPixel) return {};
    for (int x = 0; x < width; ++x) rows[y][x] = palette[std::string(row + x * perPixel, perPixel)];
  }
  return rows;
}

// Writes the pixels, each repeated scale times across and down; returns whether it did.
bool WritePng(const std::vector<std::vector<Rgba>>& rows, int scale, const char* path) {
  FILE* file = fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return false;
  }
  int width = static_cast<int>(rows[0].size()) * scale;
  int height = static_cast<int>(rows.size()) * scale;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<Rgba> line(width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[x] = rows[y / scale][x / scale];
    png_write_row(png, reinterpret_cast<png_bytep>(line.data()));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int scale = argc == 3 ? atoi(argv[1]) : 0;
  if (scale < 1) {
    fprintf(stderr, "Usage: icon_png SCALE FILE.png\n");
    return 2;
  }
  std::vector<std::vector<Rgba>> rows = DecodeXpm(resources::FindIcon(2));
  if (rows.empty() || !WritePng(rows, scale, argv[2])) {
    fprintf(stderr, "icon_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
