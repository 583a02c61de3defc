// Inside the FLTK back end: drawing in the design's pixels at the display's whole-number
// scale, nearest neighbour, and the system font's text on its 16-pixel cell.
#pragma once

#include <FL/Enumerations.H>

#include <string>

namespace win {

// The scale of everything drawn: VORLAN_SCALE=1|2|3, else the display's resolution
// (Xft.dpi, else the screen's size in millimetres) in steps of 96 dots per inch, 1 to 3.
// Chosen once, after the display is open.
int Scale();
// The scale for a resolution in dots per inch and a VORLAN_SCALE value (null for none).
int ScaleFor(double dpi, const char* setting);
inline int Px(int designPixels) {
  return designPixels * Scale();
}

// The system font: a bold proportional bitmap face (Adobe Helvetica Bold of 14 pixels,
// xfonts-75dpi) on a cell of 16 with its baseline at 13; half-width katakana from the
// 8 x 16 JIS X 0201 face of xfonts-base on the same baseline, an underline of one kept
// clear of its lowest pixel.
constexpr int FontHeight = 16;
constexpr int FontAscent = 13;

// The width in design pixels of UTF-8 text as the font draws it.
int TextWidth(const std::string& text);

// A label's text with "&" marking the mnemonic ("&&" for "&"): the text to show and the
// byte offset of the underlined character, -1 for none.
struct Mnemonic {
  std::string text;
  int underline = -1;
};
Mnemonic ReadMnemonic(const char* label);

// Draws with its origin at window pixel (x, y); every coordinate and size it is given
// is in design pixels, multiplied by the scale.
class Painter {
 public:
  Painter(int x, int y);

  void Fill(int x, int y, int w, int h) const;
  void Frame(int x, int y, int w, int h) const;
  void HLine(int x, int y, int length) const;
  void VLine(int x, int y, int length) const;
  // Every other pixel of the rectangle's edge, as Windows draws the focus rectangle.
  void DottedFrame(int x, int y, int w, int h) const;
  // One line of text in the current colour, its cell's top-left at (x, top); underline
  // is the byte offset of a character to underline, -1 for none.
  void Text(const std::string& text, int x, int top, int underline = -1) const;
  void PushClip(int x, int y, int w, int h) const;
  void PopClip() const;

 private:
  int x_, y_, scale_;
};

// The label type and the box type that draw FLTK's own widgets (menus, choices, boxes)
// with the system font and frames at the scale.
extern const Fl_Labeltype SystemLabel;
extern const Fl_Boxtype SystemBorderBox;
// Registers both with FLTK; called once the display is open.
void InitPainting();

}  // namespace win
