/*
 * Keeps what the launcher asks of its window and dialogs in plain members that a test can read
 * afterwards. Each control made adds a record to the frame's list and holds a pointer back to it;
 * deleting the control marks the record dead and notes its id. The frame must therefore outlive
 * its controls. File dialogs take their answers from a queue filled beforehand, and a temporary
 * configuration folder keeps the settings file apart from the user's own.
 */
#include "launcher/window_doubles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win/message_box.h"

namespace launcher {
namespace {

// A control whose deletion is recorded in its frame.
class RecordedControl : public win::Control {
 public:
  RecordedControl(RecordingFrameWindow& frame, RecordingFrameWindow::ControlRecord* record)
      : frame_(frame), record_(record) {}
  ~RecordedControl() override {
    // The record itself stays in the frame, so a test can still read the text and place of a
    // deleted control.
    record_->alive = false;
    frame_.deletedIds.push_back(record_->id);
  }

 private:
  RecordingFrameWindow& frame_;
  RecordingFrameWindow::ControlRecord* record_;
};

// Records its deletion as RecordedControl does, but has to be a win::ListBox, and answers the two
// messages for adding an entry and asking for the selection.
class RecordedListBox : public win::ListBox {
 public:
  RecordedListBox(RecordingFrameWindow& frame, RecordingFrameWindow::ControlRecord* record)
      : frame_(frame), record_(record) {}
  ~RecordedListBox() override {
    record_->alive = false;
    frame_.deletedIds.push_back(record_->id);
  }
  // LB_ADDSTRING copies the text and returns its index, 0 for the first entry. lParam carries a
  // pointer, so long must be as wide as one. Messages not handled here get LB_ERR.
  long SendMessage(unsigned message, unsigned, long lParam) override {
    if (message == win::LB_ADDSTRING) {
      record_->entries.push_back(reinterpret_cast<const char*>(lParam));
      return static_cast<long>(record_->entries.size()) - 1;
    }
    if (message == win::LB_GETCURSEL) return record_->selection;
    return win::LB_ERR;
  }

 private:
  RecordingFrameWindow& frame_;
  RecordingFrameWindow::ControlRecord* record_;
};

}  // namespace

void RecordingFrameWindow::AppendPopup(const char* caption) {
  menu.AppendPopup(caption);
}

void RecordingFrameWindow::AppendMenuItem(int command, const char* caption) {
  menu.AppendItem(command, caption);
  // Command 0 gets no state, so Grayed(0) stays false unless EnableMenuItem sets one.
  if (command != 0) menuStates[command] = win::MF_ENABLED;
}

int RecordingFrameWindow::Create(const char* title, unsigned long style, const win::Rect& outer,
                                 win::WindowProcedure* procedure) {
  ++created;
  this->title = title;
  this->style = style;
  rect = outer;
  // Kept for DestroyWindow; nothing is called on it here.
  this->procedure = procedure;
  return 1;
}

void RecordingFrameWindow::EnableMenuItem(int command, unsigned flags) {
  // Only the gray bit is kept, so other flags leave no trace in menuStates.
  menuStates[command] = flags & win::MF_GRAYED;
  menuChanges.push_back(command);
}

void RecordingFrameWindow::DestroyWindow() {
  // Each call is counted, but only the first notifies the procedure. A call made from within
  // OnDestroy returns here, which prevents endless recursion.
  if (destroyed++ > 0) return;
  if (procedure) procedure->OnDestroy();
  if (procedure) procedure->OnNcDestroy();
}

std::unique_ptr<win::Control> RecordingFrameWindow::CreateStatic(const char* text,
                                                                 unsigned long style,
                                                                 const win::Rect& rect, int id) {
  // The record has its own allocation, so the control's pointer to it stays good when the vector
  // grows.
  controls.push_back(std::make_unique<ControlRecord>(
      ControlRecord{Kind::Static, text, style, rect, id, nullptr, nullptr, true, {}, -1}));
  return std::make_unique<RecordedControl>(*this, controls.back().get());
}

std::unique_ptr<win::Control> RecordingFrameWindow::CreateBitmapButton(unsigned long style,
                                                                       const win::Rect& rect,
                                                                       int id,
                                                                       const char* const* up,
                                                                       const char* const* down) {
  // The picture pointers are stored, not the pictures, which must last as long as the record is
  // read.
  controls.push_back(std::make_unique<ControlRecord>(
      ControlRecord{Kind::BitmapButton, "", style, rect, id, up, down, true, {}, -1}));
  return std::make_unique<RecordedControl>(*this, controls.back().get());
}

std::unique_ptr<win::ListBox> RecordingFrameWindow::CreateListBox(unsigned long style,
                                                                  const win::Rect& rect, int id) {
  controls.push_back(std::make_unique<ControlRecord>(
      ControlRecord{Kind::ListBox, "", style, rect, id, nullptr, nullptr, true, {}, -1}));
  return std::make_unique<RecordedListBox>(*this, controls.back().get());
}

// A command without a recorded state counts as not grayed.
bool RecordingFrameWindow::Grayed(int command) const {
  auto state = menuStates.find(command);
  return state != menuStates.end() && (state->second & win::MF_GRAYED) != 0;
}

std::vector<const RecordingFrameWindow::ControlRecord*> RecordingFrameWindow::LiveControls() const {
  std::vector<const ControlRecord*> live;
  for (const auto& control : controls)
    if (control->alive) live.push_back(control.get());
  return live;
}

int ScriptedFileDialogs::GetOpenFileName(win::OpenFileName* request) {
  requests.push_back(*request);
  // The text is copied now, because an OK answer overwrites request->file below.
  initialNames.push_back(request->file);
  if (answers.empty()) return 0;
  // A copy, since erase destroys the queue's first element. A Cancel answer is used up too, and
  // leaves the caller's buffers as they were.
  Answer answer = answers.front();
  answers.erase(answers.begin());
  if (!answer.ok) return 0;
  // Too long a path is cut to fit: with fileSize 5, "MAIN.C" becomes "MAIN" and the ending zero.
  std::snprintf(request->file, request->fileSize, "%s", answer.path.c_str());
  std::snprintf(request->fileTitle, request->fileTitleSize, "%s", answer.title.c_str());
  return 1;
}

int RecordingDialogBoxes::DialogBox(win::Window* owner, const win::DialogTemplate& dialog) {
  // Only the template's address is kept, so the template must outlive the record. The answer is
  // IDOK every time.
  shown.push_back({owner, &dialog});
  return win::IDOK;
}

TempConfigHome::TempConfigHome() {
  // An array rather than a pointer to a literal, because mkdtemp replaces the X's in place.
  char folder[] = "/tmp/vorlan_config.XXXXXX";
  base_ = mkdtemp(folder);
  const char* old = std::getenv("XDG_CONFIG_HOME");
  had_ = old != nullptr;
  // Copied before setenv, which may invalidate the pointer from getenv. had_ tells an unset
  // variable from an empty one, so the destructor can restore either.
  if (old) saved_ = old;
  setenv("XDG_CONFIG_HOME", base_.c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
  if (had_)
    setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(base_);
}

std::string TempConfigHome::Ini() const {
  std::ifstream in(base_ + "/vorlan/VORLAN.INI", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TempConfigHome::WriteIni(const std::string& bytes) const {
  // The constructor makes only the base folder, so the vorlan folder may not exist yet. The file's
  // former content is replaced.
  std::filesystem::create_directories(base_ + "/vorlan");
  std::ofstream(base_ + "/vorlan/VORLAN.INI", std::ios::binary) << bytes;
}

void TempConfigHome::RemoveIni() const {
  // Removing a file that does not exist is no error.
  std::filesystem::remove(base_ + "/vorlan/VORLAN.INI");
}

}  // namespace launcher
