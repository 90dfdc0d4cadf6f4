#include "check/zip_members.h"

#include <zip.h>

#include <type_traits>

#include "system/ascii_case.h"

// libzip's functions as its header declares them, taken from the library
// loaded at run time.
struct ZipReader::Functions {
  decltype(&zip_error_init) errorInit = nullptr;
  decltype(&zip_error_fini) errorFini = nullptr;
  decltype(&zip_error_strerror) errorText = nullptr;
  decltype(&zip_source_buffer_create) sourceBufferCreate = nullptr;
  decltype(&zip_source_free) sourceFree = nullptr;
  decltype(&zip_open_from_source) openFromSource = nullptr;
  decltype(&zip_discard) discard = nullptr;
  decltype(&zip_get_num_entries) entryCount = nullptr;
  decltype(&zip_get_name) name = nullptr;
  decltype(&zip_stat_init) statInit = nullptr;
  decltype(&zip_stat_index) statIndex = nullptr;
  decltype(&zip_fopen_index) openIndex = nullptr;
  decltype(&zip_fread) read = nullptr;
  decltype(&zip_fclose) close = nullptr;
  decltype(&zip_strerror) archiveError = nullptr;
  decltype(&zip_file_strerror) fileError = nullptr;
};

namespace {
template <typename Pointer>
bool take(SharedLibrary& library, Pointer& pointer, const char* name) {
  pointer = library.function<std::remove_pointer_t<Pointer>>(name);
  return pointer != nullptr;
}

// The archive closes itself however the reading ends.
struct OpenArchive {
  const ZipReader::Functions* zip = nullptr;
  zip_t* archive = nullptr;
  ~OpenArchive() {
    if (archive) zip->discard(archive);
  }
};

std::string readMember(const ZipReader::Functions& zip, zip_t* archive, zip_uint64_t index,
                       uint64_t largestMember, std::vector<uint8_t>& bytes) {
  zip_stat_t status;
  zip.statInit(&status);
  if (zip.statIndex(archive, index, 0, &status) != 0) return zip.archiveError(archive);
  if ((status.valid & ZIP_STAT_SIZE) && status.size > largestMember)
    return "larger than any image (" + std::to_string(status.size) + " bytes)";
  zip_file_t* member = zip.openIndex(archive, index, 0);
  if (!member) return zip.archiveError(archive);
  std::string error;
  uint8_t block[65536];
  for (;;) {
    zip_int64_t count = zip.read(member, block, sizeof block);
    if (count < 0) {
      error = zip.fileError(member);
      break;
    }
    if (count == 0) break;
    if (bytes.size() + static_cast<uint64_t>(count) > largestMember) {
      error = "larger than any image";
      break;
    }
    bytes.insert(bytes.end(), block, block + count);
  }
  zip.close(member);
  if (error.empty() && (status.valid & ZIP_STAT_SIZE) && bytes.size() != status.size)
    error = "its data is shorter than the archive says";
  return error;
}
}  // namespace

bool isZipName(std::string_view name) { return endsWithIgnoringCase(name, ".zip"); }
bool isNesName(std::string_view name) { return endsWithIgnoringCase(name, ".nes"); }

ZipReader::ZipReader() : ZipReader(QUORVEX_LIBZIP_SONAME) {}
ZipReader::ZipReader(const char* soname) : soname_(soname) {}
ZipReader::~ZipReader() = default;

const ZipReader::Functions* ZipReader::functions() {
  if (functions_) return functions_.get();
  if (!loadError_.empty()) return nullptr;
  library_ = std::make_unique<SharedLibrary>(soname_.c_str());
  auto loaded = std::make_unique<Functions>();
  SharedLibrary& library = *library_;
  const bool complete =
      library.isOpen() && take(library, loaded->errorInit, "zip_error_init") &&
      take(library, loaded->errorFini, "zip_error_fini") && take(library, loaded->errorText, "zip_error_strerror") &&
      take(library, loaded->sourceBufferCreate, "zip_source_buffer_create") &&
      take(library, loaded->sourceFree, "zip_source_free") &&
      take(library, loaded->openFromSource, "zip_open_from_source") &&
      take(library, loaded->discard, "zip_discard") && take(library, loaded->entryCount, "zip_get_num_entries") &&
      take(library, loaded->name, "zip_get_name") && take(library, loaded->statInit, "zip_stat_init") &&
      take(library, loaded->statIndex, "zip_stat_index") && take(library, loaded->openIndex, "zip_fopen_index") &&
      take(library, loaded->read, "zip_fread") && take(library, loaded->close, "zip_fclose") &&
      take(library, loaded->archiveError, "zip_strerror") && take(library, loaded->fileError, "zip_file_strerror");
  if (!complete) {
    loadError_ = "libzip cannot be loaded: " + library.error();
    return nullptr;
  }
  functions_ = std::move(loaded);
  return functions_.get();
}

std::string ZipReader::visitNesMembers(std::span<const uint8_t> archiveBytes, uint64_t largestMember,
                                       const std::function<void(const ZipMember&)>& visit) {
  const Functions* loaded = functions();
  if (!loaded) return loadError_;
  const Functions& zip = *loaded;
  zip_error_t error;
  zip.errorInit(&error);
  zip_source_t* source = zip.sourceBufferCreate(archiveBytes.data(), archiveBytes.size(), 0, &error);
  if (!source) {
    std::string text = zip.errorText(&error);
    zip.errorFini(&error);
    return text;
  }
  OpenArchive open{&zip, zip.openFromSource(source, ZIP_RDONLY, &error)};
  if (!open.archive) {
    std::string text = zip.errorText(&error);
    zip.errorFini(&error);
    zip.sourceFree(source);
    return text;
  }
  zip.errorFini(&error);
  const zip_int64_t count = zip.entryCount(open.archive, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* name = zip.name(open.archive, static_cast<zip_uint64_t>(index), 0);
    if (!name || !isNesName(name)) continue;
    ZipMember member;
    member.name = name;
    member.error = readMember(zip, open.archive, static_cast<zip_uint64_t>(index), largestMember, member.bytes);
    if (!member.error.empty()) member.bytes.clear();
    visit(member);
  }
  return "";
}
