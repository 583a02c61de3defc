#include "launcher/resources/button_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace resources {
namespace {

// An XPM picture read back into colours, one "#RRGGBB" a pixel.
struct Picture {
  int width = 0;
  int height = 0;
  int colourCount = 0;
  std::vector<std::vector<std::string>> pixels;  // [row][column]
};

// Reads the XPM data as an XPM reader would; fails the test on any malformed part.
Picture Read(const char* const* xpm) {
  Picture p;
  int charsPerPixel = 0;
  EXPECT_EQ(std::sscanf(xpm[0], "%d %d %d %d", &p.width, &p.height, &p.colourCount, &charsPerPixel),
            4);
  EXPECT_EQ(charsPerPixel, 1);
  std::map<char, std::string> colours;
  for (int i = 1; i <= p.colourCount; ++i) {
    const std::string line = xpm[i];
    EXPECT_EQ(line.size(), 11u) << line;  // "K c #RRGGBB"
    if (line.size() != 11u) continue;
    EXPECT_EQ(line.substr(1, 4), " c #") << line;
    EXPECT_TRUE(colours.emplace(line[0], line.substr(4)).second) << "key twice: " << line;
  }
  for (int y = 0; y < p.height; ++y) {
    const std::string row = xpm[1 + p.colourCount + y];
    EXPECT_EQ(static_cast<int>(row.size()), p.width) << "row " << y;
    std::vector<std::string> line;
    for (char key : row) {
      auto c = colours.find(key);
      EXPECT_NE(c, colours.end()) << "row " << y << " key " << key;
      line.push_back(c == colours.end() ? "" : c->second);
    }
    p.pixels.push_back(line);
  }
  return p;
}

// The 16 colours of the Windows VGA palette.
const std::set<std::string> vgaPalette = {
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
    "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};

void ExpectVgaColours(const Picture& p, const char* what) {
  EXPECT_LE(p.colourCount, 16) << what;
  for (const auto& row : p.pixels) {
    for (const std::string& c : row) EXPECT_EQ(vgaPalette.count(c), 1u) << what << " " << c;
  }
}

// Brightness of a VGA colour: its three channels summed.
int Brightness(const std::string& rgb) {
  return std::stoi(rgb.substr(1, 2), nullptr, 16) + std::stoi(rgb.substr(3, 2), nullptr, 16) +
         std::stoi(rgb.substr(5, 2), nullptr, 16);
}

struct Button {
  const char* up;
  const char* down;
  int width, height;   // of the picture
  int shownW, shownH;  // of the button that shows it: the frame is drawn for this size
};

const Button buttons[] = {
    {"IDB_BITMAP1", "IDB_BITMAP2", 63, 34, 63, 34},  // Build
    {"IDB_BITMAP3", "IDB_BITMAP4", 32, 32, 31, 31},  // Execute
    {"IDB_BITMAP5", "IDB_BITMAP6", 32, 32, 31, 31},  // Clear
    {"IDB_BITMAP7", "IDB_BITMAP8", 32, 32, 31, 31},  // Delete
};

TEST(ButtonPictures, EachPictureHasItsSizeAndVgaColours) {
  for (const Button& b : buttons) {
    for (const char* name : {b.up, b.down}) {
      const char* const* xpm = FindBitmap(name);
      ASSERT_NE(xpm, nullptr) << name;
      Picture p = Read(xpm);
      EXPECT_EQ(p.width, b.width) << name;
      EXPECT_EQ(p.height, b.height) << name;
      ExpectVgaColours(p, name);
    }
  }
}

// Up is raised (the top-left edge lighter than the bottom-right one), down is sunken (the
// reverse), and the outline is black on every side of the part the button shows.
TEST(ButtonPictures, UpIsRaisedDownIsSunkenWithinTheShownButton) {
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.up);
    Picture up = Read(FindBitmap(b.up));
    Picture down = Read(FindBitmap(b.down));
    ASSERT_EQ(up.pixels.size(), static_cast<size_t>(b.height));
    ASSERT_EQ(down.pixels.size(), static_cast<size_t>(b.height));
    EXPECT_NE(up.pixels, down.pixels);
    const int midX = b.shownW / 2, midY = b.shownH / 2;
    const int right = b.shownW - 1, bottom = b.shownH - 1;
    for (Picture* p : {&up, &down}) {
      const auto& px = p->pixels;
      for (int y = 0; y < b.height; ++y) {  // the part the button hides is frame black
        for (int x = 0; x < b.width; ++x) {
          if (x >= b.shownW || y >= b.shownH) {
            EXPECT_EQ(px[y][x], "#000000") << x << "," << y;
          }
        }
      }
      EXPECT_EQ(px[0][midX], "#000000");
      EXPECT_EQ(px[bottom][midX], "#000000");
      EXPECT_EQ(px[midY][0], "#000000");
      EXPECT_EQ(px[midY][right], "#000000");
    }
    auto topLeftMinusBottomRight = [&](const Picture& p) {
      const auto& px = p.pixels;
      return Brightness(px[1][midX]) + Brightness(px[midY][1]) - Brightness(px[bottom - 1][midX]) -
             Brightness(px[midY][right - 1]);
    };
    EXPECT_GT(topLeftMinusBottomRight(up), 0);
    EXPECT_LT(topLeftMinusBottomRight(down), 0) << b.down;
  }
}

TEST(ButtonPictures, IconTwoIs32By32OnDarkBlue) {
  const char* const* xpm = FindIcon(2);
  ASSERT_NE(xpm, nullptr);
  Picture p = Read(xpm);
  EXPECT_EQ(p.width, 32);
  EXPECT_EQ(p.height, 32);
  ExpectVgaColours(p, "icon 2");
  EXPECT_EQ(p.pixels[31][0], "#000080");  // the dark blue square reaches the corners
  EXPECT_EQ(p.pixels[0][31], "#000080");
}

TEST(ButtonPictures, LookupByNameAndNumber) {
  EXPECT_EQ(FindBitmap("idb_bitmap3"), FindBitmap("IDB_BITMAP3"));
  for (const char* name :
       {"IDB_BITMAP0", "IDB_BITMAP9", "IDB_BITMAP", "IDB_BITMAP10", "", "MainMenu"}) {
    EXPECT_EQ(FindBitmap(name), nullptr) << name;
  }
  EXPECT_EQ(FindBitmap(nullptr), nullptr);
  std::set<const char* const*> distinct;
  for (const Button& b : buttons) distinct.insert({FindBitmap(b.up), FindBitmap(b.down)});
  EXPECT_EQ(distinct.size(), 8u);
  for (int number : {0, 1, 3, -2}) EXPECT_EQ(FindIcon(number), nullptr) << number;
}

}  // namespace
}  // namespace resources
