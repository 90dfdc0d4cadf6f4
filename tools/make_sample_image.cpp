// Writes a small iNES sample image for the demo: 2 PRG banks, 1 CHR bank,
// mapper 1, vertical mirroring, battery, and a title footer. No real game
// data: the banks hold a repeating byte pattern.
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "SAMPLE.NES";
  std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, 2, 1, 0x13, 0x00,
                                      0,   0,   0,   0,    0, 0, 0,    0};
  for (int i = 0; i < 2 * 16384 + 8192; ++i) image.push_back(static_cast<unsigned char>(i * 7));
  std::vector<unsigned char> footer(128, ' ');
  const char* title = "QUORVEX SAMPLE IMAGE";
  std::memcpy(footer.data(), title, std::strlen(title));
  image.insert(image.end(), footer.begin(), footer.end());
  std::FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return 1;
  }
  bool ok = std::fwrite(image.data(), 1, image.size(), out) == image.size();
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) {
    std::perror(path);
    return 1;
  }
  return 0;
}
