/*
 * Holds the launcher's keyboard shortcuts as a constant table, finds that table by name, and turns
 * a key press into a command number by scanning the entries in order.
 */
#include "launcher/resources/main_accel_table.h"

#include "launcher/command_numbers.h"
#include "launcher/resources/resource_name.h"

namespace launcher {
namespace {

const AcceleratorEntry entries[] = {
    {VK_F1, 0, IDM_VERSION},
};

}  // namespace

const AcceleratorTable mainAccelTable = {"MainAccelTable", entries,
                                         sizeof entries / sizeof entries[0]};

const AcceleratorTable* FindAcceleratorTable(const char* name) {
  return SameResourceName(name, mainAccelTable.name) ? &mainAccelTable : nullptr;
}

int TranslateAccelerator(const AcceleratorTable& table, int virtualKey, unsigned modifiers) {
  for (int i = 0; i < table.entryCount; ++i) {
    const AcceleratorEntry& e = table.entries[i];
    // Modifiers must match exactly: VK_F1 with 0 gives IDM_VERSION, while VK_F1 with 1 falls
    // through to 0.
    if (e.virtualKey == virtualKey && e.modifiers == modifiers) return e.command;
  }
  return 0;
}

}  // namespace launcher
