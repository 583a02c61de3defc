/*
 * Describes a dialog wholly as constant data: a table of items, a template that points at the
 * table and carries its length, and a lookup that hands out the template's address. Callers get a
 * pointer to static storage, so there is nothing to free.
 */
#include "launcher/resources/about_box.h"

#include "launcher/resources/resource_name.h"
#include "platform/win/frame_window.h"
#include "platform/win/message_box.h"

namespace launcher {
namespace {

using win::DialogItemKind;

constexpr unsigned long TextStyle =
    win::WS_CHILD | win::WS_VISIBLE | win::WS_GROUP | win::SS_CENTER;
constexpr unsigned long OkStyle =
    win::WS_CHILD | win::WS_VISIBLE | win::WS_GROUP | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON;

// Each text spans the full width of 144 from x = 0, so SS_CENTER centres it in the dialog. The
// button is centred by its position instead: (144 - 32) / 2 = 56. A change of the template's width
// must be carried into both.
const win::DialogItemTemplate items[] = {
    {DialogItemKind::Static, -1, "Microsoft Windows", 0, 5, 144, 8, TextStyle},
    {DialogItemKind::Static, -1, "MicroSoft C/C++ Kilnmark", 0, 15, 144, 8, TextStyle},
    {DialogItemKind::Static, -1, "Ported to Linux on FLTK", 0, 25, 144, 8, TextStyle},
    {DialogItemKind::Static, -1, "Version 4.9", 0, 35, 144, 8, TextStyle},
    {DialogItemKind::Button, win::IDOK, "-OK-", 56, 50, 32, 14, OkStyle},
};

}  // namespace

// Stored as "ABOUTBOX"; names are found without regard to case.
const win::DialogTemplate aboutBox = {"ABOUTBOX",
                                      20,
                                      10,
                                      144,
                                      70,
                                      win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME,
                                      "About VORLAN",
                                      items,
                                      sizeof items / sizeof items[0]};

const win::DialogTemplate* FindDialogTemplate(const char* name) {
  return SameResourceName(name, aboutBox.name) ? &aboutBox : nullptr;
}

}  // namespace launcher
