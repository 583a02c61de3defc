#include "platform/win/fltk_paint.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/fltk_menus.h"
#include "platform/win/fltk_x11.h"

namespace win {

// These take the first free numbers of FLTK's tables; the menu types count on from them, so a new
// type needs a number beyond both.
const Fl_Labeltype SystemLabel = FL_FREE_LABELTYPE;
const Fl_Boxtype SystemBorderBox = FL_FREE_BOXTYPE;

namespace {

constexpr const char* LatinFace = "-adobe-helvetica-bold-r-normal--14-140-75-75-p-82-iso8859-1";
// The half-width katakana on an 8 x 16 cell, as a PC-9801 shows them, drawn once as it
// stands; the 7 x 14 face where that one is missing.
constexpr const char* KanaFace = "-sony-fixed-medium-r-normal--16-*-75-75-c-80-jisx0201.1976-0";
constexpr const char* SmallKanaFace = "-misc-fixed-medium-r-normal--14-*-*-*-c-*-jisx0201.1976-0";
// The double-byte characters of the code page: the 16-dot JIS X 0208 face of xfonts-base,
// whose 16 rows are the system font's cell.
constexpr const char* KanjiFace = "-*-fixed-medium-r-normal--16-*-75-75-c-160-jisx0208.1983-0";

// The display's resolution: Xft.dpi when the resources give it, else the screen's size.
double DisplayDpi() {
  const char* resources = XResourceManagerString(fl_display);
  const char* at = resources ? std::strstr(resources, "Xft.dpi:") : nullptr;
  if (at) {
    double dpi = std::atof(at + std::strlen("Xft.dpi:"));
    // A value that is missing, unreadable or zero falls through to the screen's size.
    if (dpi > 0) return dpi;
  }
  int millimetres = DisplayWidthMM(fl_display, fl_screen);
  if (millimetres <= 0) return 96;
  // There are 25.4 millimetres to the inch: 1920 pixels over 508 mm give 96.
  return DisplayWidth(fl_display, fl_screen) * 25.4 / millimetres;
}

struct Fonts {
  XFontStruct* latin = nullptr;
  XFontStruct* kana = nullptr;
  XFontStruct* kanji = nullptr;
};

const Fonts& LoadedFonts() {
  static Fonts fonts;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    fl_open_display();
    fonts.latin = XLoadQueryFont(fl_display, LatinFace);
    fonts.kana = XLoadQueryFont(fl_display, KanaFace);
    if (!fonts.kana) fonts.kana = XLoadQueryFont(fl_display, SmallKanaFace);
    fonts.kanji = XLoadQueryFont(fl_display, KanjiFace);
  }
  return fonts;
}

// A character of the text: its byte in the Latin or the katakana face, and where it
// starts in the text; or (kanji) its two bytes in the JIS X 0208 face.
struct Glyph {
  bool kana;
  char code;
  int offset;
  bool kanji = false;
  XChar2b jis{};
};

// The face's picture of a JIS X 0208 character: its metrics, null when it has none.
const XCharStruct* KanjiMetrics(const XChar2b& jis) {
  XFontStruct* font = LoadedFonts().kanji;
  if (!font || jis.byte1 < font->min_byte1 || jis.byte1 > font->max_byte1 ||
      jis.byte2 < font->min_char_or_byte2 || jis.byte2 > font->max_char_or_byte2)
    return nullptr;
  if (!font->per_char) return &font->max_bounds;
  unsigned columns = font->max_char_or_byte2 - font->min_char_or_byte2 + 1;
  const XCharStruct* metrics = &font->per_char[(jis.byte1 - font->min_byte1) * columns + jis.byte2 -
                                               font->min_char_or_byte2];
  return metrics->width > 0 ? metrics : nullptr;
}

// The JIS X 0208 code of one UTF-8 character (EUC-JP-MS, which also knows the characters
// a PC-9801's code page maps differently, such as U+FF5E for the wave dash); false when it
// has none or the face lacks it.
bool KanjiOf(const std::string& utf8, XChar2b* jis) {
  static iconv_t converter = iconv_open("EUC-JP-MS", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  unsigned char out[4];
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* put = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in, &inLeft, &put, &outLeft) == static_cast<size_t>(-1) ||
      put - reinterpret_cast<char*>(out) != 2 || out[0] < 0xA1 || out[1] < 0xA1)
    return false;
  *jis = {static_cast<unsigned char>(out[0] & 0x7F), static_cast<unsigned char>(out[1] & 0x7F)};
  return KanjiMetrics(*jis) != nullptr;
}

// UTF-8 read as Latin-1, half-width katakana and the kanji face's characters; a byte that
// starts no sequence stands for itself, any other character for "?".
std::vector<Glyph> ReadGlyphs(const std::string& text) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < text.size();) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned c = byte(i);
    size_t length = 1;
    auto follows = [&](size_t n) {
      for (size_t k = 1; k <= n; ++k)
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) return false;
      return true;
    };
    if (c >= 0xC2 && c <= 0xDF && follows(1)) {
      c = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF && follows(2)) {
      c = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      length = 3;
    } else if (c >= 0xF0 && c <= 0xF4 && follows(3)) {
      c = '?';
      length = 4;
    }
    Glyph glyph{false, '?', static_cast<int>(i)};
    if (c <= 0xFF) {
      glyph.code = static_cast<char>(c);
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      glyph = {true, static_cast<char>(c - 0xFF61 + 0xA1), static_cast<int>(i)};
    } else if (KanjiOf(text.substr(i, length), &glyph.jis)) {
      glyph.kanji = true;
    }
    glyphs.push_back(glyph);
    i += length;
  }
  return glyphs;
}

int GlyphWidth(const Glyph& glyph) {
  if (glyph.kanji) return KanjiMetrics(glyph.jis)->width;
  const Fonts& fonts = LoadedFonts();
  XFontStruct* font = glyph.kana ? fonts.kana : fonts.latin;
  if (!font) return 8;
  return XTextWidth(font, &glyph.code, 1);
}

// The row of the cell an underline of glyph takes: below the baseline, as for a Latin
// letter, or one row clear of a katakana's lowest pixel, which may reach below it.
int UnderlineRow(const Glyph& glyph) {
  XFontStruct* font = LoadedFonts().kana;
  int row = FontAscent + 1;
  if (!glyph.kana || !font) return row;
  auto code = static_cast<unsigned char>(glyph.code);
  int descent = font->max_bounds.descent;
  if (font->per_char && code >= font->min_char_or_byte2 && code <= font->max_char_or_byte2)
    descent = font->per_char[code - font->min_char_or_byte2].descent;
  return std::min(FontHeight - 1, std::max(row, FontAscent + descent + 1));
}

// Draws the glyphs with their cell's top-left at (x, top) on drawable with gc.
void DrawGlyphs(Drawable drawable, GC gc, const std::vector<Glyph>& glyphs, int x, int top) {
  const Fonts& fonts = LoadedFonts();
  for (const Glyph& glyph : glyphs) {
    if (glyph.kanji) {
      XSetFont(fl_display, gc, fonts.kanji->fid);
      XDrawString16(fl_display, drawable, gc, x, top + fonts.kanji->ascent, &glyph.jis, 1);
      x += GlyphWidth(glyph);
      continue;
    }
    XFontStruct* font = glyph.kana ? fonts.kana : fonts.latin;
    if (font) {
      XSetFont(fl_display, gc, font->fid);
      XDrawString(fl_display, drawable, gc, x, top + FontAscent, &glyph.code, 1);
    }
    x += GlyphWidth(glyph);
  }
}

// The text drawn once at its design size into a bitmap, then every pixel of it as a
// scale x scale square: nearest neighbour, never smoothed.
void DrawScaled(const std::vector<Glyph>& glyphs, int width, int x, int y, int scale) {
  if (width <= 0) return;
  static GC gc = nullptr;
  Pixmap bitmap = XCreatePixmap(fl_display, fl_window, width, FontHeight, 1);
  // A GC works only with drawables of its own depth, so this one is made from the one-bit bitmap
  // and kept for later calls, not shared with the window's.
  if (!gc) gc = XCreateGC(fl_display, bitmap, 0, nullptr);
  // A new pixmap's contents are undefined, so it is cleared to 0 before the glyphs are drawn as 1.
  XSetForeground(fl_display, gc, 0);
  XFillRectangle(fl_display, bitmap, gc, 0, 0, width, FontHeight);
  XSetForeground(fl_display, gc, 1);
  DrawGlyphs(bitmap, gc, glyphs, 0, 0);
  XImage* image = XGetImage(fl_display, bitmap, 0, 0, width, FontHeight, 1, XYPixmap);
  XFreePixmap(fl_display, bitmap);
  if (!image) return;
  for (int row = 0; row < FontHeight; ++row) {
    for (int column = 0; column < width;) {
      if (!XGetPixel(image, column, row)) {
        ++column;
        continue;
      }
      int start = column;
      while (column < width && XGetPixel(image, column, row)) ++column;
      // A run of set pixels becomes one rectangle in the current FLTK colour. Columns 3 to 5 of
      // row 2 at scale 2 fill 6 by 2 pixels at x + 6, y + 4.
      fl_rectf(x + start * scale, y + row * scale, (column - start) * scale, scale);
    }
  }
  XDestroyImage(image);
}

// The label type: "&" mnemonics, and the part after a tab (a key) at the right edge.
void DrawLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  if (!label->value) return;
  Mnemonic shown = ReadMnemonic(label->value);
  std::string key;
  size_t tab = shown.text.find('\t');
  if (tab != std::string::npos) {
    key = shown.text.substr(tab + 1);
    shown.text.erase(tab);
    // An underline at or past the tab would belong to the removed key part.
    if (shown.underline >= static_cast<int>(tab)) shown.underline = -1;
  }
  int scale = Scale();
  int width = Px(TextWidth(shown.text));
  // Centred unless the alignment says left or right; right wins if both are set.
  int left = x + (w - width) / 2;
  if (align & FL_ALIGN_LEFT) left = x;
  if (align & FL_ALIGN_RIGHT) left = x + w - width;
  int top = (align & FL_ALIGN_TOP) ? y : y + (h - FontHeight * scale) / 2;
  fl_color(label->color);
  Painter(left, top).Text(shown.text, 0, 0, shown.underline);
  if (!key.empty()) Painter(x + w - Px(TextWidth(key) + 4), top).Text(key, 0, 0);
}

void MeasureLabel(const Fl_Label* label, int& w, int& h) {
  Mnemonic shown = ReadMnemonic(label->value ? label->value : "");
  size_t tab = shown.text.find('\t');
  int width = TextWidth(shown.text.substr(0, tab));
  if (tab != std::string::npos) width += 24 + TextWidth(shown.text.substr(tab + 1));
  w = Px(width);
  // FLTK's pop-ups (a choice's) add 4 pixels to an item: together a 20-pixel item.
  h = Px(FontHeight + 4) - 4;
}

void DrawBorderBox(int x, int y, int w, int h, Fl_Color color) {
  fl_color(color);
  fl_rectf(x, y, w, h);
  fl_color(FL_BLACK);
  int s = Scale();
  fl_rectf(x, y, w, s);
  fl_rectf(x, y + h - s, w, s);
  fl_rectf(x, y, s, h);
  fl_rectf(x + w - s, y, s, h);
}

}  // namespace

int ScaleFor(double dpi, const char* setting) {
  // Only a single digit from 1 to 3 overrides the resolution; other text is ignored.
  if (setting && setting[0] >= '1' && setting[0] <= '3' && setting[1] == '\0')
    return setting[0] - '0';
  // Rounds to the nearest whole factor of 96 dpi, then limits it: 120 dpi gives 1, 144 gives 2,
  // 300 gives 3.
  int scale = static_cast<int>(std::floor(dpi / 96 + 0.5));
  return scale < 1 ? 1 : scale > 3 ? 3 : scale;
}

int Scale() {
  // 0 means not yet known; once found, the scale stays the same for the life of the process.
  static int scale = 0;
  if (scale == 0) {
    fl_open_display();
    scale = ScaleFor(DisplayDpi(), std::getenv("VORLAN_SCALE"));
  }
  return scale;
}

int TextWidth(const std::string& text) {
  int width = 0;
  for (const Glyph& glyph : ReadGlyphs(text)) width += GlyphWidth(glyph);
  return width;
}

Mnemonic ReadMnemonic(const char* label) {
  Mnemonic result;
  for (const char* p = label; *p; ++p) {
    // "&&" yields one plain "&", and an "&" at the very end is kept. Only the first mark sets the
    // underline, as a byte offset into the stripped text: "E&xit" gives "Exit" and 1.
    if (*p == '&' && p[1] != '\0') {
      ++p;
      if (*p != '&' && result.underline < 0)
        result.underline = static_cast<int>(result.text.size());
    }
    result.text += *p;
  }
  return result;
}

Painter::Painter(int x, int y) : x_(x), y_(y), scale_(Scale()) {}

void Painter::Fill(int x, int y, int w, int h) const {
  // Offset and size are both multiplied, so adjoining design rectangles still meet without gaps.
  // Empty or negative sizes draw nothing.
  if (w > 0 && h > 0) fl_rectf(x_ + x * scale_, y_ + y * scale_, w * scale_, h * scale_);
}

void Painter::Frame(int x, int y, int w, int h) const {
  HLine(x, y, w);
  HLine(x, y + h - 1, w);
  VLine(x, y, h);
  VLine(x + w - 1, y, h);
}

void Painter::HLine(int x, int y, int length) const {
  Fill(x, y, length, 1);
}

void Painter::VLine(int x, int y, int length) const {
  Fill(x, y, 1, length);
}

void Painter::DottedFrame(int x, int y, int w, int h) const {
  // Every second pixel, counted from the top-left corner: a width of 5 puts dots at 0, 2 and 4.
  for (int i = 0; i < w; i += 2) {
    Fill(x + i, y, 1, 1);
    Fill(x + i, y + h - 1, 1, 1);
  }
  for (int i = 0; i < h; i += 2) {
    Fill(x, y + i, 1, 1);
    Fill(x + w - 1, y + i, 1, 1);
  }
}

void Painter::Text(const std::string& text, int x, int top, int underline) const {
  std::vector<Glyph> glyphs = ReadGlyphs(text);
  int left = x_ + x * scale_, y = y_ + top * scale_;
  if (!LoadedFonts().latin) {  // no bitmap face on this display: FLTK's own
    fl_font(FL_HELVETICA_BOLD, 14 * scale_);
    fl_draw(text.c_str(), left, y + FontAscent * scale_);
    return;
  }
  int width = 0;
  for (const Glyph& glyph : glyphs) {
    if (glyph.offset == underline) HLine(x + width, top + UnderlineRow(glyph), GlyphWidth(glyph));
    width += GlyphWidth(glyph);
  }
  if (scale_ == 1) {
    DrawGlyphs(fl_window, fl_gc, glyphs, left, y);
  } else {
    DrawScaled(glyphs, width, left, y, scale_);
  }
}

void Painter::PushClip(int x, int y, int w, int h) const {
  // Each call needs its PopClip, since FLTK keeps the clips on a stack.
  fl_push_clip(x_ + x * scale_, y_ + y * scale_, w * scale_, h * scale_);
}

void Painter::PopClip() const {
  fl_pop_clip();
}

void InitPainting() {
  static bool done = false;
  if (done) return;
  done = true;
  int s = Scale();
  Fl::set_labeltype(SystemLabel, DrawLabel, MeasureLabel);
  // The last four values tell FLTK the border's left and top offsets and its total width and
  // height, so that contents stay inside the scaled lines.
  Fl::set_boxtype(SystemBorderBox, DrawBorderBox, s, s, 2 * s, 2 * s);
  InitMenus();
}

}  // namespace win
