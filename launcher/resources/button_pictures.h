// The launcher's pictures as XPM data: the up and down pictures of its four bitmap
// buttons ("IDB_BITMAP1" to "IDB_BITMAP8") and its icon, number 2. Every picture uses at
// most 16 colours of the Windows VGA palette; each button picture draws its own 3-D frame.
#pragma once

namespace resources {

// The XPM data of the named picture "IDB_BITMAP1" to "IDB_BITMAP8"; nullptr for any other name.
// Names match without regard to case, as every resource name of the launcher does.
const char* const* FindBitmap(const char* name);

// The XPM data of icon number 2; nullptr for any other number.
const char* const* FindIcon(int number);

}  // namespace resources
