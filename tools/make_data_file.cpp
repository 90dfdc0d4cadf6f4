// Writes a fresh companion data file to the path given.
#include <cstdio>

#include "shell/data_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvex_make_data OUTPUT\n");
    return 2;
  }
  auto bytes = freshDataFileBytes();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
