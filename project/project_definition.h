// The project define record shared by the launcher and the editor. Its file is read by
// project_reader.h and written by project_writer.h.
#pragma once

namespace project {

constexpr int MaxTargets = 200;
constexpr int TextFieldSize = 128;  // at most 127 characters and a NUL
constexpr int TargetNameSize = 25;  // at most 24 characters and a NUL
constexpr int GeneralFieldCount = 7;
constexpr int ProductItemCount = 17;
constexpr int TextFieldCount = GeneralFieldCount + ProductItemCount;

// Fields 0 to 6 of ProjectDefinition::text, key letters N E C W S P R.
enum class GeneralField {
  projectName,
  executeName,
  comment,
  workFolder,
  dosPrompt,
  backupFolder,
  backupCommand
};

// Fields 7 to 23 of ProjectDefinition::text, key letters A to Q.
enum class ProductItem {
  ArchiveTool,
  BuildCommand,
  Clear,
  Delete,
  TextEditor,
  Filer,
  BitmapPainter,
  LanguageHelp,
  IconEditor,
  Tool1,
  Tool2,
  Tool3,
  Tool4,
  Tool5,
  OtherEditor,
  ProfileEditor,
  RepairTool
};

// The kind byte of a target; letters T I B O. A byte of any other value reads as Text.
enum class TargetKind : unsigned char { Text = 0, Icon = 1, Bitmap = 2, Other = 3 };
constexpr int TargetKindCount = 4;

struct TargetFile {
  char name[TargetNameSize];
  unsigned char kind;  // a TargetKind value
};

struct ProjectDefinition {
  char text[TextFieldCount][TextFieldSize];
  TargetFile targets[MaxTargets];

  char* field(GeneralField f) { return text[static_cast<int>(f)]; }
  const char* field(GeneralField f) const { return text[static_cast<int>(f)]; }
  char* item(ProductItem p) { return text[GeneralFieldCount + static_cast<int>(p)]; }
  const char* item(ProductItem p) const { return text[GeneralFieldCount + static_cast<int>(p)]; }
};

// Sets every text byte and every target name byte to zero and every kind to Text.
void ClearProject(ProjectDefinition* project);

}  // namespace project
