#include "external/emulator_slot.h"

#include <array>

#include "platform/files.h"
#include "shell/data_file.h"
#include "shell/run_state.h"

void readEmulatorSlot() {
  std::array<uint8_t, dataFile::emulatorSlotLength> slot{};
  readAt(run.ConfigDataFile, dataFile::emulatorSlotOffset, slot.data(), slot.size());
  // A length above 10 cannot come from the choice dialog (a damaged file);
  // it is read as the ten characters the slot holds.
  size_t length = slot[0] > 10 ? 10 : slot[0];
  run.emulatorName.assign(reinterpret_cast<const char*>(slot.data() + 1), length);
}
