// FLTK's X11 interface, for the back end's own Xlib calls: the display FLTK opened
// (fl_display, fl_screen, fl_window), the display handed to FLTK (fl_open_display), and
// our text drawn with XDrawString from the X server's bitmap fonts. That is FLTK 1.3's
// interface; FLTK 1.4 changed it (see README.md), so a build against another FLTK stops
// here with the reason rather than deep inside a call that no longer exists.
#pragma once

#include <FL/Enumerations.H>
#include <FL/x.H>

static_assert(FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION == 3,
              "VORLAN's window code needs FLTK 1.3 on X11 (Debian: libfltk1.3-dev); FLTK 1.4 "
              "needs the changes listed in platform/win/README.md");
