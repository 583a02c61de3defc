#include "platform/exec/start_plan.h"

#include "platform/exec/command_words.h"
#include "platform/exec/program_lookup.h"

namespace win {

namespace {

std::string FolderOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? "" : host.substr(0, slash == 0 ? 1 : slash);
}

// The word that names the batch file to doscmd, which gives it as %0: the name as typed,
// as on MS-DOS, when doscmd runs from the starter's folder, since it then looks the name
// up in the same folders (the current one, its own, PATH's) and finds the same file; else
// the file's host path, which cannot lead elsewhere.
std::string BatchWord(const std::string& typed, const ProgramFile& program, const StartPlan& plan) {
  return FolderOf(plan.doscmd) == RunningProgramFolder() ? typed : program.host;
}

}  // namespace

StartPlan PlanStart(const char* commandLine) {
  StartPlan plan;
  std::vector<std::string> words = SplitCommandWords(commandLine);
  if (words.empty()) {
    plan.error = ErrorFileNotFound;
    return plan;
  }
  plan.program = words[0];
  ProgramFile program = FindProgram(words[0].c_str());
  if (program.error != 0) {
    plan.error = program.error;
    return plan;
  }
  if (program.kind == ProgramKind::MsDos) {
    plan.how = StartHow::MsDos;
    plan.error = PlanDosboxStart(program.host, words, &plan.dosbox, &plan.why);
    plan.command = plan.dosbox.argv;
    return plan;
  }
  if (program.kind == ProgramKind::Batch || program.dosBox) plan.doscmd = FindOwnProgram("doscmd");
  if (program.kind == ProgramKind::Batch) {
    if (plan.doscmd.empty()) {
      plan.error = ErrorFileNotFound;
      plan.program = "doscmd";
      return plan;
    }
    plan.command = {plan.doscmd, "/C"};
  }
  plan.command.push_back(program.kind == ProgramKind::Batch ? BatchWord(words[0], program, plan)
                                                            : program.host);
  for (size_t i = 1; i < words.size(); ++i) plan.command.push_back(HostArgument(words[i]));
  plan.how = program.dosBox ? StartHow::DosBox : StartHow::Detached;
  if (plan.how == StartHow::DosBox && program.kind == ProgramKind::Linux && !plan.doscmd.empty())
    plan.command.insert(plan.command.begin(), {plan.doscmd, "/C"});
  return plan;
}

}  // namespace win
