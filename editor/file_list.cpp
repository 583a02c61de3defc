#include <cstdio>

#include "editor/editor_state.h"
#include "editor/file_picker.h"
#include "platform/dos/file_search.h"
#include "project/fixed_text.h"

namespace editor {

namespace {

// The program files the picker offers, in the order they are listed.
const char* const ProgramPatterns[] = {"*.EXE", "*.COM", "*.BAT", "*.PIF"};

// Appends prefix and name as one entry while there is room. A wildcard search yields
// 8.3 names only, so every entry fits; the bound merely keeps that true.
void AddEntry(short* count, const char* prefix, const char* name) {
  if (*count >= FileListEntries) return;
  project::FormatText(FileList[*count], FileEntrySize, "%s%s", prefix, name);
  ++*count;
}

}  // namespace

short BuildFileList() {
  for (auto& entry : FileList) entry[0] = '\0';
  short count = 0;

  dos::FindRecord record;
  // Only entries that are nothing but a folder: read-only folders are passed over.
  for (int found = dos::FindFirst("*.*", dos::AttrDirectory, &record); found;
       found = dos::FindNext(&record)) {
    if (record.attribute == dos::AttrDirectory) AddEntry(&count, "/", record.name);
  }
  for (const char* pattern : ProgramPatterns) {
    dos::FindRecord files;
    for (int found = dos::FindFirst(pattern, 0, &files); found; found = dos::FindNext(&files))
      AddEntry(&count, "", files.name);
  }
  return count;
}

}  // namespace editor
