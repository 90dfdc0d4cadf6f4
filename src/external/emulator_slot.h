// The chosen emulator, stored in the emulator slot of the companion data file.
#pragma once

// Sets emulatorName from the slot (length byte and ten characters).
void readEmulatorSlot();
// The header editor's C action: shows the current choice on a screen of its
// own, reads a new one and stores it in the slot. The caller draws its own
// screen again afterwards.
void chooseEmulator();
