// SIGTERM and SIGHUP (a logout, kill, a closed session) end VORLAN as its own Quit All
// does, from the message loop: a signal handler may do almost nothing, so it only wakes
// the loop through a pipe.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/win/fltk_services.h"
#include "platform/win/fltk_window.h"

namespace win {

namespace {

int wakeUp[2] = {-1, -1};
void (*endRequested)(void*) = nullptr;
void* endData = nullptr;

void Wake(int) {
  int saved = errno;
  ssize_t written = write(wakeUp[1], "", 1);  // a full pipe has woken the loop already
  (void)written;
  errno = saved;
}

// Runs the close sequence once no modal window runs: the innermost one is closed first,
// as Cancel closes it, and its caller returns before the request is handled again on
// the next turn of the loop. The windows are those whose RunModal loop runs, not
// Fl::modal(), which missed the file dialog: the close sequence then ran under the
// dialog's loop, which went on with the dialog shown.
void HandleEndRequest(void*) {
  // A pop-up menu's own loop runs: Esc ends it first, so that the window it belongs to
  // is not destroyed under it.
  static int escapes = 0;
  if (Fl_Window* menu = Fl::grab(); menu && ++escapes <= 10) {
    int key = Fl::e_keysym, state = Fl::e_state;
    Fl::e_keysym = FL_Escape;
    Fl::e_state = 0;
    Fl::handle(FL_KEYBOARD, menu);
    Fl::e_keysym = key;
    Fl::e_state = state;
    Fl::add_timeout(0.0, HandleEndRequest);
    return;
  }
  escapes = 0;
  if (TopWindow* modal = InnermostModal()) {
    if (modal->closeHandler)
      modal->closeHandler(modal, modal->closeData);
    else
      modal->hide();
    Fl::add_timeout(0.0, HandleEndRequest);
    return;
  }
  endRequested(endData);
}

void ReadWakeUp(int fd, void*) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  HandleEndRequest(nullptr);
}

}  // namespace

void OnEndRequest(void (*handler)(void*), void* data) {
  if (wakeUp[0] < 0 && pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
  endRequested = handler;
  endData = data;
  Fl::add_fd(wakeUp[0], FL_READ, ReadWakeUp);
  struct sigaction action = {};
  action.sa_handler = Wake;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace win
