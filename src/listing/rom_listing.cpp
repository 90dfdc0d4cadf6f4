#include "listing/rom_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "listing/listed_name.h"
#include "system/clock.h"
#include "terminal/console.h"
#include "system/directory.h"
#include "system/error_numbers.h"
#include "system/file_replacement.h"
#include "system/files.h"
#include "system/run_end.h"
#include "terminal/text_fields.h"
#include "shell/output_files.h"
#include "shell/run_state.h"

namespace {
// Indexed by the day of the week of the system date, 0 Sunday.
constexpr std::array<const char*, 7> dayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};

constexpr const char* listingFileName = "nesfiles.lst";
constexpr unsigned normalFiles = 0;  // no hidden files, no directories
constexpr const char* lineEnd = "\r\n";
constexpr size_t writeChunk = 65536;
constexpr const char* notInesImage = "not an iNES image";

// The one comparison of the sort.
bool (*const listingOrder)(const ListingEntry&, const ListingEntry&) = nameLess;

std::unique_ptr<ListingEntry>& entryAt(ListingEntries& entries, int64_t position) {
  return entries[static_cast<size_t>(position - 1)];
}

// The number right-aligned in `width` columns (wider when it needs more).
void appendNumber(std::string& line, int64_t value, size_t width) {
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const auto length = static_cast<size_t>(end - digits.data());
  if (length < width) line.append(width - length, ' ');
  line.append(digits.data(), length);
}

// Names are counted in characters, not bytes, so that a UTF-8 name takes
// its place in the name column as it is shown.
size_t shownLength(const std::string& name) {
  size_t length = 0;
  for (char c : name)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  return length;
}

std::string nameField(const std::string& name, size_t width) {
  const size_t length = shownLength(name);
  return std::string(length < width ? width - length : 0, ' ') + name;
}

// The name column is 12 wide, or as wide as the longest name of this listing.
size_t nameColumnWidth(const ListingEntries& entries) {
  size_t width = 12;
  for (const auto& entry : entries) width = std::max(width, shownLength(listedFileName(entry->fileName)));
  return width;
}

std::string headingLines(const SystemDate& date, size_t nameWidth) {
  std::string text;
  for (const char* line : {"Karvelo NES FILE LISTING", "------------------------",
                           "M = Mirror (Vertical/Horizontal)", "B = Battery In Use (Y=Yes/N=No)",
                           "V = 4-Screen Vram In Use (Y=Yes/N=No)",
                           "T = 512 byte Trainer In Use (Y=Yes/N=No)", ""}) {
    text += line;
    text += lineEnd;
  }
  text += std::string("List generated: ") + dayNames[static_cast<size_t>(date.dayOfWeek)] + ", " +
          std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
          std::to_string(date.year) + lineEnd;
  text += lineEnd;
  // "Title" stands over the titles, one column after the names.
  text += "Filename" + std::string(nameWidth - 7, ' ') + "Title" + lineEnd;
  text += rightAligned("PRG", 11);
  text += rightAligned("CHR", 11);
  text += rightAligned("Size", 8);
  text += rightAligned("Bank", 5);
  text += std::string(" M B V T") + lineEnd;
  text += std::string(74, '-') + lineEnd;
  return text;
}

void appendEntryLines(std::string& text, const ListingEntry& entry, size_t nameWidth) {
  text += nameField(listedFileName(entry.fileName), nameWidth);
  text += ' ';
  // A file that is not a listable image has one line: why not.
  if (!entry.unlisted.empty()) {
    text += entry.unlisted + lineEnd;
    return;
  }
  text.append(entry.title.data(), entry.title.size());
  text += lineEnd;
  appendNumber(text, entry.prgBanks, 4);
  text += " x 16kb";
  appendNumber(text, entry.chrBanks, 4);
  text += " x  8kb";
  appendNumber(text, entry.fileSize, 8);
  appendNumber(text, entry.mapper, 5);
  for (char flag : {entry.flagM, entry.flagB, entry.flagV, entry.flagT}) {
    text += ' ';
    text += flag;
  }
  text += lineEnd;
}

std::string reasonOf(int errorNumber) {
  switch (errorNumber) {
    case ioError::fileNotFound: return "cannot be read: file not found";
    case ioError::pathNotFound: return "cannot be read: path not found";
    case ioError::tooManyOpenFiles: return "cannot be read: too many open files";
    case ioError::accessDenied: return "cannot be read: access denied";
    case ioError::readFault: return "cannot be read: read error";
    default:
      if (isSystemErrorCode(errorNumber)) return "cannot be read: " + errorDescription(errorNumber);
      return "cannot be read: error " + std::to_string(errorNumber);
  }
}

// What the listing learned of one file: why it is not listed (empty for an
// image), and for an image its size and what the image model read of it.
struct ListedFile {
  std::string unlisted;
  int64_t size = 0;
  InesSummary image;
};

// Opens the file as `image` and reads what the listing shows of it. An image
// is a file of at least its 16-byte header that begins with "NES" and 0x1A,
// long enough for the footer the footer test gives it. A file that cannot
// be opened or read gets a line that says why, not the end of the listing.
Expected<ListedFile> readListedFile(File& image, const std::string& name) {
  ListedFile listed;
  auto unlisted = [&listed](std::string why) {
    listed.unlisted = std::move(why);
    return std::move(listed);
  };
  if (int error = tryOpenFile(image, name, OpenMode::readOnly)) return unlisted(reasonOf(error));
  const Expected<int64_t> imageSize = fileSize(image);
  if (!imageSize) return imageSize.error();
  listed.size = *imageSize;
  if (listed.size < inesHeaderSize || (hasTitleFooter(listed.size, false) && listed.size < titleFooterSize))
    return unlisted(notInesImage);
  std::array<char, 4> magic{};
  int error = trySeekFile(image, 0);
  if (error == 0) error = tryReadExact(image, magic.data(), magic.size());
  if (error != 0) return unlisted(reasonOf(error));
  if (std::string_view(magic.data(), magic.size()) != std::string_view("NES\x1A", 4))
    return unlisted(notInesImage);
  Expected<InesSummary> summary = readInesSummary(image);
  if (!summary) return unlisted(reasonOf(summary.error().number));
  listed.image = std::move(*summary);
  return listed;
}

char yesNo(bool set) { return set ? 'Y' : 'N'; }

// The work record from the size of the image and what the image model read of it.
void fillEntry(ListingEntry& work, int64_t size, const InesSummary& image) {
  work.fileSize = size;
  work.title = image.title;
  work.prgBanks = image.prgBanks;
  work.chrBanks = image.chrBanks;
  work.mapper = static_cast<int16_t>(image.header.mapper);
  work.flagM = image.header.verticalMirroring ? 'V' : 'H';
  work.flagB = yesNo(image.header.battery);
  work.flagV = yesNo(image.header.fourScreen);
  work.flagT = yesNo(image.header.trainer);
}
}  // namespace

bool nameLess(const ListingEntry& a, const ListingEntry& b) {
  const std::string& x = a.fileName;
  const std::string& y = b.fileName;
  size_t common = std::min(x.size(), y.size());
  for (size_t k = 0; k < common; ++k) {
    auto left = static_cast<unsigned char>(x[k]);
    auto right = static_cast<unsigned char>(y[k]);
    if (left != right) return left < right;
  }
  return x.size() < y.size();
}

void sortRange(ListingEntries& entries, int64_t left, int64_t right) {
  int64_t i = left;
  int64_t j = right;
  // The pivot is the entry, not its position: it stays the same entry when
  // the references around it are swapped.
  const ListingEntry* pivot = entryAt(entries, (left + right) / 2).get();
  do {
    while (listingOrder(*entryAt(entries, i), *pivot)) ++i;
    while (listingOrder(*pivot, *entryAt(entries, j))) --j;
    if (i <= j) {
      std::swap(entryAt(entries, i), entryAt(entries, j));
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) sortRange(entries, left, j);
  if (i < right) sortRange(entries, i, right);
}

void sortListing(ListingEntries& entries, int64_t n) {
  // The directory search gives the names in byte order already: a listing
  // that is in order is left as it is, not sorted again.
  const auto end = entries.begin() + n;
  const bool inOrder = std::is_sorted(entries.begin(), end, [](const auto& a, const auto& b) {
    return listingOrder(*a, *b);
  });
  if (n != 0 && !inOrder) sortRange(entries, 1, n);
}

RunEnd writeRomListing(RunState& run) {
  // 1. The date of the listing, taken now. The listing file is written whole
  // at the end and replaces an earlier one only then: a listing that fails
  // on the way leaves the earlier one as it was.
  const SystemDate date = systemDate();
  if (MaybeRunEnd end = checkOutputName(run, listingFileName)) return *end;
  // An earlier listing may be a link to one of the images: then each image
  // is held against it once it is open. The listing is written under exactly
  // its name; the file of that name is looked up once, and each image's
  // identity comes from its own open, so that a folder of thousands of
  // images costs no look-up per image.
  const std::string listingName = listingFileName;
  const std::optional<FileIdentity> listingIdentity =
      exactNameExists(listingName) ? identityOfName(listingName) : std::nullopt;

  // 2. Every image of the current directory, in the order of the search,
  // opened for reading only: the listing changes no image.
  // The same read of the directory gives the temporaries an earlier listing
  // that was killed may have left, for the writer to clear away.
  ListingEntries listingEntries;
  ListingEntry work;
  std::vector<std::string> listingTemporaries;
  for (const DirectoryEntry& found :
       findEntryNames("*.NES", normalFiles, temporaryPrefixOf(listingFileName), listingTemporaries)) {
    writeText("Adding ");
    writeFileName(found.name);
    writeLine("......");
    work = ListingEntry{};
    work.fileName = found.name;
    Expected<ListedFile> listed = readListedFile(run.imageFile, found.name);
    if (!listed) return listed.error();
    if (listingIdentity && run.imageFile.isOpen() && run.imageFile.identity() == *listingIdentity)
      return refuseSameFile(listingName, run.imageFile);
    work.unlisted = std::move(listed->unlisted);
    if (work.unlisted.empty()) fillEntry(work, listed->size, listed->image);
    listingEntries.push_back(std::make_unique<ListingEntry>(std::move(work)));
    tryCloseFile(run.imageFile);
  }

  // 3, 4. The headings, then the entries in name order, two lines each.
  auto n = static_cast<int64_t>(listingEntries.size());
  const size_t nameWidth = nameColumnWidth(listingEntries);
  // The listing is made again at will from images it does not change: it
  // takes its name in one rename, never seen half written, but is not forced
  // to disk as the files it describes are.
  FileReplacement listing;
  const ReplacementOptions writing{.forcedToDisk = false, .temporaryCandidates = &listingTemporaries};
  if (Status begun = beginReplacement(listing, listingFileName, writing); !begun) return begun.error();
  if (Status written = writeTextToFile(listing.file(), headingLines(date, nameWidth)); !written)
    return written.error();
  if (n != 0) {
    sortListing(listingEntries, n);
    std::string text;
    for (int64_t position = 1; position <= n; ++position) {
      appendEntryLines(text, *entryAt(listingEntries, position), nameWidth);
      if (text.size() >= writeChunk) {
        if (Status written = writeTextToFile(listing.file(), text); !written) return written.error();
        text.clear();
      }
    }
    if (Status written = writeTextToFile(listing.file(), text); !written) return written.error();
  }
  if (Status committed = commitReplacement(listing); !committed) return committed.error();
  writeLine(n == 0 ? "No Roms found" : "List compiling completed");

  // 5. Ended directly: no colour reset, no cursor change.
  return RunEnd(1);
}
