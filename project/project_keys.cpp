// Key letters and screen labels of the project record.
#include "project/project_keys.h"

#include "platform/dos/ascii_case.h"

namespace project {

// The order is the enum's: W stands at 3, the value of GeneralField::workFolder, so letters,
// labels and enum must change together. The extra byte holds the closing NUL that ends the search
// in IndexOfLetter.
const char GeneralFieldLetters[GeneralFieldCount + 1] = "NECWSPR";
const char ProductItemLetters[ProductItemCount + 1] = "ABCDEFGHIJKLMNOPQ";
const char TargetKindLetters[TargetKindCount + 1] = "TIBO";

// Each label is padded to 13 characters so that the colons line up.
const char* const GeneralFieldLabels[GeneralFieldCount] = {
    "Project Name:", "Execute Name:", "Proj.Comment:", "Work  Folder:",
    "MsDos Prompt:", "BackUpFolder:", "BackUp Cmnd :",
};

// Padded to 15 characters, colon last.
const char* const ProductItemLabels[ProductItemCount] = {
    "Archive Tool  :", "Build Command :", "Clear         :", "Delete        :", "Text Editor   :",
    "Filer         :", "Bitmap Editor :", "Language Help :", "Icon Editor   :", "Tool 1        :",
    "Tool 2        :", "Tool 3        :", "Tool 4        :", "Tool 5        :", "Other Editor  :",
    "PROfile Editor:", "Repair Tool   :",
};

const char* const TargetKindLabels[TargetKindCount] = {
    "Text  File:",
    "Icon  File:",
    "BitmapFile:",
    "Other Kind:",
};

namespace {

// The index of letter in letters (either case); -1 when it is not there or is NUL.
int IndexOfLetter(const char* letters, char letter) {
  // The tables hold capitals only, so folding the searched letter is enough.
  char upper = dos::UpperAscii(letter);
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (letters[i] == upper) return i;
  }
  return -1;
}

}  // namespace

int GeneralFieldOfLetter(char letter) {
  return IndexOfLetter(GeneralFieldLetters, letter);
}

int ProductItemOfLetter(char letter) {
  return IndexOfLetter(ProductItemLetters, letter);
}

int TargetKindOfLetter(char letter) {
  return IndexOfLetter(TargetKindLetters, letter);
}

char TargetKindLetter(unsigned char kind) {
  // The byte may hold any value, so it is checked before indexing: 2 gives B, 4 gives T.
  return kind < TargetKindCount ? TargetKindLetters[kind] : 'T';
}

}  // namespace project
