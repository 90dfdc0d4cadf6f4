#include "shell/output_files.h"

#include "platform/console.h"
#include "shell/console_screen.h"
#include "shell/run_state.h"

namespace {
[[noreturn]] void refuseWith(const std::string& text) {
  setTextColor(4);
  writeText(text);
  endLine();
  quitProgram();
}
}  // namespace

void refuseLongName() { refuseWith(nameTooLongText); }

void checkOutputName(const std::string& name, std::initializer_list<const File*> otherInputs) {
  if (name.size() > maxTextLength) refuseLongName();
  auto refuseIfSame = [&](const File& input) {
    if (isSameFile(name, input))
      refuseWith("File (" + name + ") is the same file as " + input.name() + "; nothing written.");
  };
  refuseIfSame(run.imageFile);
  refuseIfSame(run.configDataFile);
  for (const File* input : otherInputs) refuseIfSame(*input);
}

void beginOutput(FileReplacement& output, const std::string& name,
                 std::initializer_list<const File*> otherInputs) {
  checkOutputName(name, otherInputs);
  beginReplacement(output, name);
}
