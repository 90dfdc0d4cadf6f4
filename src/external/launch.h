// Starting other programs: the emulator from the header editor, and the
// archivers of the batch zip and unzip.
#pragma once

// Saves the editor's changes when the editor is active, searches drive C:
// for the wanted program, and either runs the emulator on the image or
// records the archiver for the batch operation.
void launchExternal();
