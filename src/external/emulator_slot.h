// The chosen emulator, stored in the emulator slot of the companion data file.
#pragma once

// Sets emulatorName from the slot (length byte and ten characters).
void readEmulatorSlot();
