// The wide-character ncurses API, for the terminal back end only.
#pragma once

#define NCURSES_WIDECHAR 1
// ncurses declares a global struct named screen, which would clash with this layer's
// namespace; its functions take SCREEN pointers only, so the tag can be renamed here.
#define screen ncurses_screen
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#undef screen
