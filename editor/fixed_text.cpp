/*
 * Copies a bounded text byte by byte; with size zero or less it writes nothing.
 */
#include "editor/fixed_text.h"

namespace editor {

int CopyText(char* field, int size, const char* text) {
  if (size <= 0)
    return text[0] == '\0';
  int i = 0;
  for (; i < size - 1 && text[i] != '\0'; ++i)
    field[i] = text[i];
  field[i] = '\0';
  return text[i] == '\0';
}

}  // namespace editor
