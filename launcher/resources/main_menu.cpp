/*
 * Builds the launcher's menu as nested constant tables: item arrays feed the pop-ups, and the
 * pop-ups feed the one menu resource that the lookup returns. Each level carries its count beside
 * its pointer, so a reader walks it by index without an end marker.
 */
#include "launcher/resources/main_menu.h"

#include "launcher/command_numbers.h"
#include "launcher/resources/resource_name.h"

namespace launcher {
namespace {

// A literal hex escape swallows a following letter, hence the split literals.
// clang-format off
constexpr MenuItemResource Separator = {0, nullptr};

// Unsplit, "\x1eE" would be read as one escape, 0x1EE, because E is a hex digit. R would end the
// escape by itself, but every caption is split alike.
const MenuItemResource fileItems[] = {
    {IDM_EDITPROJECT, "Edit Project(\x1e" "E\x1f\xb4)"},
    {IDM_READPROJECT, "Read Project(\x1e" "R\x1f\xd8)"},
    Separator,
    {IDM_MSDOSPROMPT, "MsDosPrompt(\x1e" "S\x1f\xc4)"},
    Separator,
    {IDM_QUITALL, "Quit All(\x1e" "X\x1f\xb8)"},
};

const MenuItemResource toolsItems[] = {
    {IDM_FILER, "Filer(\x1e" "F\x1f\xcc)"},
    Separator,
    {IDM_TOOL1, "Tool1(\x1e" "T\x1f\xc2)"},
    {IDM_TOOL2, "Tool2(\x1e" "Y\x1f\xdd)"},
    {IDM_TOOL3, "Tool3(\x1e" "U\x1f\xc5)"},
    {IDM_TOOL4, "Tool4(\x1e" "I\x1f\xc6)"},
    {IDM_TOOL5, "Tool5(\x1e" "O\x1f\xd7)"},
};

const MenuItemResource archiveItems[] = {
    {IDM_BACKUP, "Back Up(\x1e" "B\x1f\xca)"},
    Separator,
    {IDM_REPAIR, "Repair(\x1e" "R\x1f\xd8)"},
    Separator,
    {IDM_REPAIR1, "Repair1(\x1e" "T\x1f\xd9)"},
    {IDM_REPAIR2, "Repair2(\x1e" "Y\x1f\xda)"},
    {IDM_REPAIR3, "Repair3(\x1e" "U\x1f\xdb)"},
};

// Separators take up an index too, so Version is items[3] here, not items[2].
const MenuItemResource helpItems[] = {
    {IDM_INFORMATION, "Information(\x1e" "I\x1f\xb2)"},
    Separator,
    {IDM_LANGUAGEHELP, "Language Help(\x1e" "H\x1f\xcd)"},
    {IDM_VERSION, "Version(\x1e" "A\x1f\xc6)\tF1"},
};

// clang-format on

template <int N>
constexpr PopupResource Popup(const char* caption, const MenuItemResource (&items)[N]) {
  // N is deduced from the array itself, so the count follows the table when items are added:
  // fileItems gives 6, its two separators included.
  return {caption, items, N};
}

// clang-format off
const PopupResource popups[] = {
    Popup("File(\x1e" "F\x1f\xcc)", fileItems),
    Popup("Tools(\x1e" "T\x1f\xc2)", toolsItems),
    Popup("Archive(\x1e" "A\x1f\xb1)", archiveItems),
    Popup("Help(\x1e" "H\x1f\xcd)", helpItems),
};
// clang-format on

}  // namespace

const MenuResource mainMenu = {"MainMenu", popups, sizeof popups / sizeof popups[0]};

const MenuResource* FindMenuResource(const char* name) {
  return SameResourceName(name, mainMenu.name) ? &mainMenu : nullptr;
}

}  // namespace launcher
