// The .nes members of a zip archive, read from the archive's bytes in
// memory by libzip: nothing is extracted to disk. libzip (and the crypto
// library it brings) is loaded by the first archive of a run, not at every
// start of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "system/shared_library.h"

struct ZipMember {
  std::string name;
  std::vector<uint8_t> bytes;
  std::string error;  // why the member could not be read; empty when it was
};

class ZipReader {
 public:
  // The libzip the program was built with, as the dynamic linker finds it;
  // or the library `soname`.
  ZipReader();
  explicit ZipReader(const char* soname);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Hands every member whose name ends in ".nes" (in any case) to `visit`,
  // in the archive's order, one at a time: only one member's bytes are in
  // memory at once. A member larger than `largestMember` comes with an
  // error, unread. Returns why the archive could not be opened (libzip
  // could not be loaded, for one), or "" when it was.
  std::string visitNesMembers(std::span<const uint8_t> archive, uint64_t largestMember,
                              const std::function<void(const ZipMember&)>& visit);

  // libzip's functions, as the library loaded gives them.
  struct Functions;

 private:
  // The library and its functions loaded on the first call, or null and
  // loadError_ says why they are not there.
  const Functions* functions();
  std::string soname_;
  std::unique_ptr<SharedLibrary> library_;
  std::unique_ptr<Functions> functions_;
  std::string loadError_;
};

// True when a file name ends in ".zip", in any case.
bool isZipName(std::string_view name);
// True when a file name ends in ".nes", in any case.
bool isNesName(std::string_view name);
