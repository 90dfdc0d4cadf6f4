// The zip reader loads libzip by its soname when it meets the first archive.
#include "check/zip_members.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

namespace {
// An archive in memory with the given members, each holding its own name.
std::vector<uint8_t> archiveOf(const std::vector<std::string>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const std::string& name : members) {
    zip_source_t* data = zip_source_buffer(archive, name.data(), name.size(), 0);
    zip_file_add(archive, name.c_str(), data, 0);
  }
  zip_close(archive);
  std::vector<uint8_t> bytes;
  zip_stat_t status;
  if (zip_source_stat(target, &status) == 0 && zip_source_open(target) == 0) {
    bytes.resize(status.size);
    bytes.resize(static_cast<size_t>(zip_source_read(target, bytes.data(), bytes.size())));
    zip_source_close(target);
  }
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

TEST(ZipReader, ReadsTheNesMembersInOrder) {
  const std::vector<uint8_t> archive = archiveOf({"b.NES", "readme.txt", "dir/a.nes"});
  ASSERT_FALSE(archive.empty());
  ZipReader reader;
  std::vector<std::string> seen;
  EXPECT_EQ(reader.visitNesMembers(archive, 1 << 20, [&](const ZipMember& member) {
    EXPECT_EQ(member.error, "");
    seen.push_back(member.name + "=" + std::string(member.bytes.begin(), member.bytes.end()));
  }), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"b.NES=b.NES", "dir/a.nes=dir/a.nes"}));
  // A member past the size limit comes with why, unread.
  std::vector<std::string> errors;
  EXPECT_EQ(reader.visitNesMembers(archive, 4, [&](const ZipMember& member) {
    errors.push_back(member.error);
    EXPECT_TRUE(member.bytes.empty());
  }), "");
  EXPECT_EQ(errors, (std::vector<std::string>{"larger than any image (5 bytes)", "larger than any image (9 bytes)"}));
}

TEST(ZipReader, ALibraryThatCannotBeLoadedIsSaidForEveryArchive) {
  const std::vector<uint8_t> archive = archiveOf({"a.nes"});
  ZipReader reader("libzip-of-no-such-name.so.0");
  int visited = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string error = reader.visitNesMembers(archive, 1 << 20, [&](const ZipMember&) { ++visited; });
    EXPECT_EQ(error.rfind("libzip cannot be loaded: libzip-of-no-such-name.so.0: ", 0), 0u) << error;
  }
  EXPECT_EQ(visited, 0);
}
}  // namespace
