// Key letters and screen labels of the project record's fields, items and kinds.
#pragma once

#include "project/project_definition.h"

namespace project {

// Upper-case key letters, indexed by the enum values.
extern const char GeneralFieldLetters[GeneralFieldCount + 1];  // "NECWSPR"
extern const char ProductItemLetters[ProductItemCount + 1];    // "ABCDEFGHIJKLMNOPQ"
extern const char TargetKindLetters[TargetKindCount + 1];      // "TIBO"

// Labels on the editor's screens, indexed by the enum values.
extern const char* const GeneralFieldLabels[GeneralFieldCount];  // "Project Name:" ...
extern const char* const ProductItemLabels[ProductItemCount];    // "Archive Tool  :" ...
extern const char* const TargetKindLabels[TargetKindCount];      // "Text  File:" ...

// The field, item or kind of a key letter in either case; -1 when the letter has none.
int GeneralFieldOfLetter(char letter);
int ProductItemOfLetter(char letter);
int TargetKindOfLetter(char letter);

// The letter of a kind byte: I, B, O, or T for Text and any unknown value.
char TargetKindLetter(unsigned char kind);

}  // namespace project
