// The iNES model on arbitrary image bytes: readInesInfo and
// decodeControlBytes in both orders on a read-only handle (the model never
// writes the image), and the footer test on the size and on every size near
// it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "in_process_run.h"
#include "ines/ines_image.h"
#include "platform/files.h"
#include "shell/run_state.h"

namespace {
std::string image;

void decodeBoth() {
  openFile(run.imageFile, "GAME.NES", OpenMode::readOnly);
  if (!image.empty() && (image[0] & 1)) {
    decodeControlBytes();
    readInesInfo();
  } else {
    readInesInfo();
    decodeControlBytes();
  }
  const InesInfo& info = inesInfo;
  require(info.prgBanks >= 0 && info.prgBanks <= 255, "prgBanks is a byte");
  require(info.chrBanks >= 0 && info.chrBanks <= 255, "chrBanks is a byte");
  require(info.imageTitle.size() == titleLength, "the title has 50 characters");
  for (char c : info.imageTitle) {
    auto byte = static_cast<uint8_t>(c);
    require(byte >= 0x20 && byte != 0x7F && byte != 0xFF, "the title holds no control bytes");
  }
  require(info.mapperNumber >= 0 && info.mapperNumber <= 255, "the mapper number is 0 to 255");
  require(!info.mapperLine.empty() && info.mapperLine.size() <= 60, "the mapper line fits its place");
  if (!hasTitleFooter(fileSize(run.imageFile)))
    require(info.imageTitle == std::string(titleLength, ' '), "an image without a footer has a blank title");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return -1;
  image.assign(reinterpret_cast<const char*>(data), size);
  int exitCode = runOperationInProcess({{"GAME.NES", image}}, decodeBoth);
  // A runtime error is the only other way the reading may end.
  require(exitCode == 0 || exitCode == 100 || exitCode == 101, "decoding ends normally or with a read error");
  require(workFile("GAME.NES") == image, "reading the model leaves the image as it was");

  // The footer test alone: sizes just around this one, and a far one.
  for (int64_t delta = -17; delta <= 17; ++delta) {
    int64_t s = static_cast<int64_t>(size) + delta;
    if (s < 0) continue;
    bool noFooter = s >= 16 && (s - 16) % 8192 < 16;
    require(hasTitleFooter(s) == !noFooter, "the footer test follows 16 + 8192 k + e");
  }
  return 0;
}
