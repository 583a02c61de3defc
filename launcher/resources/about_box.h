// The launcher's About dialog "AboutBox", as a template in dialog units.
#pragma once

#include "platform/win/dialog_box.h"

namespace launcher {

extern const win::DialogTemplate aboutBox;  // "AboutBox"

// The dialog template of that name, looked up without regard to case; nullptr if none.
const win::DialogTemplate* FindDialogTemplate(const char* name);

}  // namespace launcher
