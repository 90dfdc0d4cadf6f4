#include "convert/ffe_conversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "convert/block_copy.h"
#include "ines/ines_image.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "shell/console_screen.h"
#include "shell/run_state.h"

namespace {
constexpr int ffeHeaderSize = 512;
// The FFE data is copied from 16 bytes before its end of header: those 16
// bytes take the place of the iNES header, which is then written over them.
constexpr int ffeCopyStart = ffeHeaderSize - inesHeaderSize;
}  // namespace

void convertFfe() {
  if (run.formatTag == "NES") inesToFfe();
  if (run.formatTag == "FFE") ffeToInes();
}

void inesToFfe() {
  const std::string imageName = run.imageFile.name();
  stripExtension();
  readInesInfo();

  openFile(run.imageFile, imageName, OpenMode::readWrite);
  seekFile(run.imageFile, inesHeaderSize);
  createConversionOutput(run.outputFile, withExtension(run.imageFileName, ".FFE"));
  const std::array<uint8_t, ffeHeaderSize> blankHeader{};
  writeAll(run.outputFile, blankHeader.data(), blankHeader.size());

  // Everything between the iNES header and the footer, the image as it stands
  // now: readInesInfo has given an image without a footer a blank one.
  const int64_t dataBytes = std::max<int64_t>(0, fileSize(run.imageFile) - inesHeaderSize - titleFooterSize);
  copyBytes(run.imageFile, run.outputFile, dataBytes);

  closeFile(run.imageFile);
  closeFile(run.outputFile);
  writeLine("File is now converted.....");
  writeLine("Please note: None of the header bytes have been implemented into");
  writeLine("The 512-byte header on the new FFE image as they are currently unknown");
  endRun(1);
}

void ffeToInes() {
  stripExtension();
  const std::string imageName = withExtension(run.imageFileName, ".NES");
  createConversionOutput(run.outputFile, imageName);
  seekFile(run.imageFile, ffeCopyStart);
  copyWholeFile(run.imageFile, run.outputFile);

  // "NES", 0x1A and twelve zero bytes over the first 16 bytes copied.
  const std::array<uint8_t, inesHeaderSize> header{'N', 'E', 'S', 0x1A};
  writeAt(run.outputFile, 0, header.data(), header.size());

  writeLine("FFE images are raw dumps and as such require header editing...");
  writeLine("Conversion Complete....Now starting header editor");
  waitMilliseconds(3000);
  closeFile(run.imageFile);
  closeFile(run.outputFile);

  // The new image is the current one, by name too: the editor's emulator
  // launch passes imageFileName to the emulator.
  run.imageFileName = imageName;
  openFile(run.imageFile, run.imageFileName, OpenMode::readWrite);
}
