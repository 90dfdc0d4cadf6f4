// Starting other programs: the emulator from the header editor, and the
// archivers of the batch zip and unzip.
#pragma once

#include <string>
#include <vector>

enum class LaunchOutcome {
  notFound,          // nothing was found; the search screen stays as it is
  archiverRecorded,  // batch mode: the archiver found is recorded in the run state
  emulatorRan,       // the emulator ran on the image; the screen is cleared to blue
};

// Searches drive C: for the wanted program and either runs the emulator on
// the current image or records the archiver for the batch operation. What
// must happen before the search (the editor saves its changes) and after the
// emulator (the editor draws its screen again) is the caller's.
LaunchOutcome launchExternal();
// Starts `program` directly, with `arguments` after its own name, in
// `directory`, and waits for it; never through a command interpreter, so no
// argument can change what runs. Returns 0 when the program was started,
// else the error number ("Bad command or file name" is on the console then).
int runCommand(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory);
// Makes a drive current. Drive C: is the only drive here, the directory
// that the search starts from; there is nothing else to select.
void selectDrive(char letter);
