// The window system on FLTK: the real frame window, boxes and dialogs, and the loop.
#pragma once

#include <memory>
#include <string>

#include "platform/win/dialog_box.h"
#include "platform/win/file_dialog.h"
#include "platform/win/frame_window.h"
#include "platform/win/message_box.h"

namespace win {

// Connects to the X display. Returns false and sets *err on failure.
bool OpenDisplay(std::string* err);

std::unique_ptr<FrameWindow> NewFrameWindow();
std::unique_ptr<MessageBoxes> NewMessageBoxes();
std::unique_ptr<DialogBoxes> NewDialogBoxes();
std::unique_ptr<FileDialogs> NewFileDialogs();

// Makes SIGTERM and SIGHUP call handler(data) from the message loop, once any modal
// window open then has been closed as its Cancel would close it.
void OnEndRequest(void (*handler)(void*), void* data);

// Runs the message loop until the last window is gone. Returns the exit code, 0.
int RunMessageLoop();

}  // namespace win
