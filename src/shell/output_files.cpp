#include "shell/output_files.h"

#include "platform/console.h"
#include "platform/text_fields.h"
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
    if (!isSameFile(name, input)) return;
    // The names cut for the display, so the line ends inside the frame.
    const std::string before = "File (", between = ") is the same file as ", after = "; nothing written.";
    const size_t fixed = before.size() + between.size() + after.size();
    const size_t room = roomOnRow();
    const auto [output, shownInput] = shownNames(name, input.name(), room > fixed ? room - fixed : 0);
    refuseWith(before + output + between + shownInput + after);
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
