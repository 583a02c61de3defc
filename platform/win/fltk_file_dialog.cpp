// The file-open dialog on FLTK, laid out as Windows' common dialog: the name field over
// the list of files, the folders, the file types and the drives, OK and Cancel.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/fl_ask.H>

#include <string>
#include <vector>

#include "platform/dos/code_page.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_search.h"
#include "platform/win/file_dialog_path.h"
#include "platform/win/fltk_controls.h"
#include "platform/win/fltk_paint.h"
#include "platform/win/fltk_services.h"
#include "platform/win/fltk_window.h"

namespace win {
namespace {

// Lets the user pick a file to open and hands its path and title back in the caller's request.
// GetOpenFileName builds the window, centres it over the owner and runs it modally until End sets
// the result and hides it. The folder and the pattern are the state that the lists show: whatever
// changes either must call Refresh, which reads the disk again. OK, Enter and a double-click on a
// file all lead to Accept, which moves to another folder or pattern, or fills the buffers and
// ends. Names are kept in the code page; the name field alone holds the host's encoding.
constexpr unsigned long DialogStyle = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr int Width = 412, Height = 250;

// Copies text into a buffer of size bytes; false when it does not fit.
bool CopyInto(char* buffer, int size, const std::string& text) {
  // The terminator needs a byte too: a buffer of 13 takes 12 characters. A text that is too long
  // leaves the buffer as it was.
  if (static_cast<int>(text.size()) >= size) return false;
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return true;
}

// A root already ends in a backslash: "C:\" gives "C:\A.TXT", "C:\DOS" gives "C:\DOS\A.TXT". The
// folder must not be empty, since back() needs a character.
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The names of a search, folders or files.
std::vector<std::string> Find(const std::string& pattern, bool folders) {
  std::vector<std::string> names;
  dos::FindRecord record;
  int found = dos::FindFirst(pattern.c_str(), folders ? dos::AttrDirectory : 0, &record);
  for (; found; found = dos::FindNext(&record)) {
    bool isFolder = (record.attribute & dos::AttrDirectory) != 0;
    // A DOS search for directories returns ordinary files as well, so the attribute is checked
    // again here. Only "." is dropped; ".." stays as the way up.
    if (isFolder == folders && std::string(record.name) != ".") names.push_back(record.name);
  }
  return names;
}

class FileDialogWindow : public TopWindow {
 public:
  // The order matters: Build fills the file types from filters_, and ShowName and Refresh need the
  // widgets Build makes. The starting pattern is that of filter 0, the entry Build selects.
  FileDialogWindow(OpenFileName* request)
      : TopWindow(Width, Height, DialogStyle, 0), request_(request) {
    copy_label("Open");
    filters_ = ParseFilter(request->filter);
    pattern_ = filters_.empty() ? "*.*" : filters_[0].pattern;
    char folder[256];
    dos::GetCurrentFolder(folder, sizeof folder);
    folder_ = folder;
    Build();
    closeHandler = [](TopWindow* w, void*) { static_cast<FileDialogWindow*>(w)->End(0); };
    ShowName(request->file[0] ? request->file : pattern_.c_str());
    Refresh();
  }

  // Stays 0 unless End is given another value, so a window hidden in some other way counts as
  // cancelled.
  int result = 0;

  int handle(int event) override {
    // Enter comes here as a shortcut when the widget with the keyboard did not take it; in the
    // name field the field's own callback does the same.
    if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      Accept(name_->value());
      return 1;
    }
    return TopWindow::handle(event);
  }

 private:
  void Build() {
    int x = ClientX(), y = ClientY();
    Label(x + Px(8), y + Px(6), "File Name:");
    name_ = new EditField(x + Px(8), y + Px(24), Px(150), Px(22));
    // Enter must call the callback even when the text was not edited, as with a name just picked
    // from the list.
    name_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    name_->callback([](Fl_Widget* w, void*) {
      auto* dialog = static_cast<FileDialogWindow*>(w->window());
      dialog->Accept(dialog->name_->value());
    });
    add(name_);
    files_ = List(x + Px(8), y + Px(50), Px(150), Px(130), &FileDialogWindow::FilePicked);
    Label(x + Px(170), y + Px(6), "Directories:");
    folderText_ = Label(x + Px(170), y + Px(24), Px(140), Px(18), "");
    folders_ = List(x + Px(170), y + Px(50), Px(140), Px(130), &FileDialogWindow::FolderPicked);
    Label(x + Px(8), y + Px(186), "List Files of Type:");
    types_ = Choice(x + Px(8), y + Px(204), Px(150));
    // Added in the order of filters_, because the callback below uses the chosen index to look up
    // the pattern.
    for (const FilterEntry& entry : filters_) AddChoice(types_, Escaped(entry.description).c_str());
    types_->value(0);
    types_->callback([](Fl_Widget* w, void*) {
      auto* dialog = static_cast<FileDialogWindow*>(w->window());
      dialog->pattern_ = dialog->filters_[dialog->types_->value()].pattern;
      dialog->ShowName(dialog->pattern_.c_str());
      dialog->Refresh();
    });
    Label(x + Px(170), y + Px(186), "Drives:");
    drives_ = Choice(x + Px(170), y + Px(204), Px(140));
    drives_->callback([](Fl_Widget* w, void*) {
      auto* dialog = static_cast<FileDialogWindow*>(w->window());
      const char* text = dialog->drives_->text();
      if (!text) return;
      // The entry "c:" gives drive 2, and 'A' + 2 gives "C:" again, followed by that drive's
      // folder. The text belongs to the menu that Refresh clears, so it is read first.
      int drive = text[0] - 'a';
      dialog->folder_ =
          std::string(1, static_cast<char>('A' + drive)) + ":" + dos::DriveFolder(drive);
      dialog->Refresh();
    });
    auto* ok = new PushButton(x + Px(324), y + Px(24), Px(80), Px(28), "OK", true);
    ok->callback([](Fl_Widget* w, void*) {
      auto* dialog = static_cast<FileDialogWindow*>(w->window());
      dialog->Accept(dialog->name_->value());
    });
    add(ok);
    auto* cancel = new PushButton(x + Px(324), y + Px(60), Px(80), Px(28), "Cancel", false);
    cancel->callback(
        [](Fl_Widget* w, void*) { static_cast<FileDialogWindow*>(w->window())->End(0); });
    add(cancel);
  }

  // Unescaped, a slash would start a submenu and a leading underscore a divider. "A/B" is passed
  // on as "A\/B" and stays one entry.
  static std::string Escaped(const std::string& text) {  // FLTK menus read / and &
    std::string out;
    for (char c : text) {
      if (c == '/' || c == '\\' || c == '&' || c == '_') out += '\\';
      out += c;
    }
    return out;
  }

  Fl_Box* Label(int x, int y, const char* text) { return Label(x, y, Px(150), Px(18), text); }
  Fl_Box* Label(int x, int y, int w, int h, const char* text) {
    auto* box = new Fl_Box(x, y, w, h);
    box->copy_label(text);
    box->labeltype(SystemLabel);
    box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    add(box);
    return box;
  }

  Fl_Choice* Choice(int x, int y, int w) {
    auto* choice = new Fl_Choice(x, y, w, Px(22));
    choice->box(SystemBorderBox);
    choice->down_box(SystemBorderBox);
    choice->color(FL_WHITE);
    choice->selection_color(0x00008000);
    add(choice);
    return choice;
  }

  // An item of a choice, drawn in the system font as the menus are.
  static int AddChoice(Fl_Choice* choice, const char* text) {
    int index = choice->add(text);
    // The item is looked up by index after the add, since adding may move the menu's array.
    const_cast<Fl_Menu_Item*>(&choice->menu()[index])->labeltype(SystemLabel);
    return index;
  }

  // A list reports in two ways: its command, sent on a double-click, calls picked with true, while
  // a change of selection runs the callback, which matters only for the files.
  ListBoxWidget* List(int x, int y, int w, int h, void (FileDialogWindow::*picked)(bool)) {
    auto* list = new ListBoxWidget(x, y, w, h, 0, WS_BORDER | WS_VSCROLL,
                                   [this, picked](int, int) { (this->*picked)(true); });
    list->when(FL_WHEN_CHANGED);
    list->callback(
        [](Fl_Widget* w, void* data) {
          auto* dialog = static_cast<FileDialogWindow*>(w->window());
          if (data == dialog->files_) dialog->FilePicked(false);
        },
        nullptr);
    add(list);
    // Set after callback(), whose second argument would overwrite it; the callback tells the lists
    // apart by this pointer.
    list->user_data(list);
    return list;
  }

  // Shows text (in the code page) in the name field, selected, so that typing replaces it.
  // The field holds what the user types, in the locale's encoding.
  void ShowName(const std::string& text) {
    name_->value(dos::ShownOnHost(text).c_str());
    // Caret at the end, mark at 0. size() counts the bytes of the converted text, so value() must
    // come first.
    name_->position(name_->size(), 0);
    name_->take_focus();
  }

  void FilePicked(bool doubleClick) {
    int line = files_->value();
    if (line <= 0) return;
    name_->value(dos::ShownOnHost(files_->text(line)).c_str());
    if (doubleClick) Accept(name_->value());
  }

  void FolderPicked(bool doubleClick) {
    int line = folders_->value();
    if (!doubleClick || line <= 0) return;
    std::string name = folders_->text(line);
    // Strips the brackets Refresh added: "[DOS]" has 5 characters, and 3 from index 1 are "DOS".
    TypedName folder = ReadTypedName(folder_, name.substr(1, name.size() - 2), nullptr);
    if (folder.kind == TypedNameKind::Folder) folder_ = folder.path;
    Refresh();
  }

  void Refresh() {
    files_->clear();
    for (const std::string& name : Find(InFolder(folder_, pattern_), false))
      files_->add(name.c_str());
    folders_->clear();
    // Folders are searched with "*.*", whatever the file pattern, so that a narrow pattern does
    // not hide them.
    for (const std::string& name : Find(InFolder(folder_, "*.*"), true))
      folders_->add(("[" + name + "]").c_str());
    folderText_->copy_label(folder_.c_str());
    drives_->clear();
    for (int drive = 0; drive < dos::DriveCount; ++drive) {
      if (!dos::DriveExists(drive)) continue;
      char text[4] = {static_cast<char>('a' + drive), ':', '\0'};
      // Missing drives are skipped, so the index can differ from the drive number: with only A and
      // C present, C is drive 2 but entry 1.
      int index = AddChoice(drives_, text);
      if (folder_[0] == 'A' + drive) drives_->value(index);
    }
    redraw();
  }

  // Takes the name field's text, converted into the code page; a character the code page
  // lacks names no file the programs can reach.
  void Accept(const char* field) {
    std::string typed, err;
    if (!dos::HostToDos(field, &typed, &err)) {
      fl_beep();
      return;
    }
    TypedName name = ReadTypedName(folder_, typed, request_->defaultExtension);
    switch (name.kind) {
      case TypedNameKind::Pattern:
        folder_ = name.path;
        pattern_ = name.title;
        ShowName(pattern_);
        Refresh();
        return;
      case TypedNameKind::Folder:
        folder_ = name.path;
        // The pattern replaces the typed folder name and goes on filtering in the new folder.
        ShowName(pattern_);
        Refresh();
        return;
      case TypedNameKind::File:
        // A path or title too long for the caller's buffer is refused, not cut: the dialog beeps
        // and stays open.
        if (!CopyInto(request_->file, request_->fileSize, name.path) ||
            !CopyInto(request_->fileTitle, request_->fileTitleSize, name.title)) {
          fl_beep();
          return;
        }
        // As the system's dialog does: the chosen file's folder becomes the current one.
        if ((request_->flags & OFN_NOCHANGEDIR) == 0) EnterFolderOfFile(name);
        End(1);
        return;
      case TypedNameKind::None:
        fl_beep();
        return;
    }
  }

  void End(int value) {
    result = value;
    hide();
  }

  OpenFileName* request_;
  std::vector<FilterEntry> filters_;
  // Refresh and InFolder rely on folder_ not being empty and on its first character being the
  // drive's capital letter.
  std::string pattern_, folder_;
  // The window owns these widgets as its children and deletes them with itself.
  EditField* name_ = nullptr;
  ListBoxWidget *files_ = nullptr, *folders_ = nullptr;
  Fl_Box* folderText_ = nullptr;
  Fl_Choice *types_ = nullptr, *drives_ = nullptr;
};

class FltkFileDialogs : public FileDialogs {
 public:
  int GetOpenFileName(OpenFileName* request) override {
    auto* window = new FileDialogWindow(request);
    Rect area = OwnerClientRect(request->owner);
    // Centred by the outer size, frame included: an owner from 100 to 500 and a window 420 wide
    // give a left edge of 90.
    PlaceOnScreen(window, (area.left + area.right) / 2 - window->OuterWidth() / 2,
                  (area.top + area.bottom) / 2 - window->OuterHeight() / 2);
    RunModal(window);
    // Read before the window is handed over for deletion, which FLTK puts off until its event loop
    // can do it.
    int result = window->result;
    Fl::delete_widget(window);
    return result;
  }
};

}  // namespace

std::unique_ptr<FileDialogs> NewFileDialogs() {
  return std::make_unique<FltkFileDialogs>();
}

}  // namespace win
