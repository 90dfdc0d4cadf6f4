#include "support/fake_programs.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {
void makeExecutable(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
}
}  // namespace

void writeRecordingProgram(const fs::path& path, const fs::path& log) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::trunc);
  out << "#!/bin/sh\n"
      << "log='" << log.string() << "'\n"
      << "printf 'arg0=%s\\n' \"$0\" >> \"$log\"\n"
      << "for a in \"$@\"; do printf 'arg=%s\\n' \"$a\" >> \"$log\"; done\n"
      << "printf 'cwd=%s\\n' \"$(pwd -P)\" >> \"$log\"\n";
  out.close();
  if (!out) std::abort();
  makeExecutable(path);
}

void writeFileOfSize(const fs::path& path, size_t size, bool executable) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string bytes(size, 'x');
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::abort();
  if (executable) makeExecutable(path);
}

std::vector<std::string> readLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
