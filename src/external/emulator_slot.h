// The chosen emulator, stored in the emulator slot of the companion data file.
#pragma once

// Sets emulatorName from the slot (length byte and ten characters).
void readEmulatorSlot();
// The header editor's C action: shows the current choice, reads a new one,
// stores it in the slot and rebuilds the editor's frame and key legend.
void chooseEmulator();
