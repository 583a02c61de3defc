/*
 * Maps names and numbers to XPM arrays compiled into the program. The picture files are included
 * inside the unnamed namespace, so other code reaches their arrays through the two lookups, which
 * scan a small table and return a pointer to static data.
 */
#include "launcher/resources/button_pictures.h"

#include "launcher/resources/resource_name.h"

namespace resources {
namespace {

#include "launcher/resources/pictures/icon2.xpm"
#include "launcher/resources/pictures/idb_bitmap1.xpm"
#include "launcher/resources/pictures/idb_bitmap2.xpm"
#include "launcher/resources/pictures/idb_bitmap3.xpm"
#include "launcher/resources/pictures/idb_bitmap4.xpm"
#include "launcher/resources/pictures/idb_bitmap5.xpm"
#include "launcher/resources/pictures/idb_bitmap6.xpm"
#include "launcher/resources/pictures/idb_bitmap7.xpm"
#include "launcher/resources/pictures/idb_bitmap8.xpm"

struct NamedBitmap {
  const char* name;
  const char* const* xpm;
};

// The name alone decides a match, so the order of rows is free; a new picture needs both its
// include above and a row here.
const NamedBitmap bitmaps[] = {
    {"IDB_BITMAP1", idb_bitmap1_xpm},  // Build, up
    {"IDB_BITMAP2", idb_bitmap2_xpm},  // Build, down
    {"IDB_BITMAP3", idb_bitmap3_xpm},  // Execute, up
    {"IDB_BITMAP4", idb_bitmap4_xpm},  // Execute, down
    {"IDB_BITMAP5", idb_bitmap5_xpm},  // Clear, up
    {"IDB_BITMAP6", idb_bitmap6_xpm},  // Clear, down
    {"IDB_BITMAP7", idb_bitmap7_xpm},  // Delete, up
    {"IDB_BITMAP8", idb_bitmap8_xpm},  // Delete, down
};

struct NumberedIcon {
  int number;
  const char* const* xpm;
};

const NumberedIcon icons[] = {
    {2, icon2_xpm},  // the main window's icon
};

}  // namespace

const char* const* FindBitmap(const char* name) {
  // A null name is answered here and does not reach the comparison below.
  if (name == nullptr) return nullptr;
  for (const NamedBitmap& b : bitmaps) {
    if (launcher::SameResourceName(name, b.name)) return b.xpm;
  }
  return nullptr;
}

const char* const* FindIcon(int number) {
  for (const NumberedIcon& i : icons) {
    // The number is compared with the field, not used as an index: 2 finds the first row.
    if (i.number == number) return i.xpm;
  }
  return nullptr;
}

}  // namespace resources
