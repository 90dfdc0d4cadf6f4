#include "e2e/scratch_files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

std::filesystem::path makeScratchDirectory(bool withDataFile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-e2e-XXXXXX").string();
  std::filesystem::path directory = mkdtemp(pattern.data());
  if (withDataFile) std::filesystem::copy_file(QUORVEX_DATA_FILE, directory / "Quorvex.dat");
  return directory;
}

std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> diskOfTwentyBlocks() {
  std::vector<unsigned char> bytes(64, 0);
  bytes[1] = 'Z', bytes[2] = 'E', bytes[3] = 'L';
  bytes[63] = 20;
  for (unsigned char i = 0; i < 20; ++i) {
    std::vector<unsigned char> header = {3, i, 0, 'F', 'I', 'L', 'E', ' ', ' ', ' ', ' ', 0, 0, 4, 0, 0};
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), 4, i);
  }
  return bytes;
}
