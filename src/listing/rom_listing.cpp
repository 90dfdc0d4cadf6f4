#include "listing/rom_listing.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/text_fields.h"
#include "shell/run_state.h"

std::vector<std::unique_ptr<ListingEntry>> listingEntries;

const std::array<const char*, 7> dayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};

namespace {
constexpr const char* listingFileName = "nesfiles.lst";
constexpr unsigned normalFiles = 0;  // no hidden files, no directories
constexpr const char* lineEnd = "\r\n";
constexpr size_t writeChunk = 65536;

// The one comparison of the sort.
bool (*const listingOrder)(const ListingEntry&, const ListingEntry&) = nameLess;

std::unique_ptr<ListingEntry>& entryAt(int64_t position) {
  return listingEntries[static_cast<size_t>(position - 1)];
}

void appendNumber(std::string& line, int64_t value, size_t width) {
  line += rightAligned(std::to_string(value), width);
}

std::string headingLines(const SystemDate& date) {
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
  text += std::string("Filename     Title") + lineEnd;
  text += rightAligned("PRG", 11);
  text += rightAligned("CHR", 11);
  text += rightAligned("Size", 8);
  text += rightAligned("Bank", 5);
  text += std::string(" M B V T") + lineEnd;
  text += std::string(74, '-') + lineEnd;
  return text;
}

void appendEntryLines(std::string& text, const ListingEntry& entry) {
  text += rightAligned(entry.fileName, 12);
  text += ' ';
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

char yesNo(const std::string& word) { return word == wordInUse ? 'Y' : 'N'; }

// The work record from the directory entry, the size the image had when it
// was found and the image model of the open image.
void fillEntry(ListingEntry& work, const DirectoryEntry& found, int64_t foundSize) {
  const InesInfo& info = inesInfo;
  work.fileName = found.name;
  work.fileSize = foundSize;
  std::copy_n(info.imageTitle.begin(), std::min(info.imageTitle.size(), work.title.size()),
              work.title.begin());
  work.prgBanks = info.prgBanks;
  work.chrBanks = info.chrBanks;
  work.mapper = info.mapperNumber;
  work.flagM = info.mirroringWord == wordVertical ? 'V' : 'H';
  work.flagB = yesNo(info.batteryWord);
  work.flagV = yesNo(info.fourScreenWord);
  work.flagT = yesNo(info.trainerWord);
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

void sortRange(int64_t left, int64_t right) {
  int64_t i = left;
  int64_t j = right;
  // The pivot is the entry, not its position: it stays the same entry when
  // the references around it are swapped.
  const ListingEntry* pivot = entryAt((left + right) / 2).get();
  do {
    while (listingOrder(*entryAt(i), *pivot)) ++i;
    while (listingOrder(*pivot, *entryAt(j))) --j;
    if (i <= j) {
      std::swap(entryAt(i), entryAt(j));
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) sortRange(left, j);
  if (i < right) sortRange(i, right);
}

void sortListing(int64_t n) {
  if (n != 0) sortRange(1, n);
}

void writeRomListing() {
  // 1. The listing file and its twelve heading lines, dated now.
  File& listing = run.outputFile;
  openFile(listing, listingFileName, OpenMode::create);
  writeTextToFile(listing, headingLines(systemDate()));

  // 2. Every image of the current directory, in the order of the search.
  ListingEntry work;
  // The names only: each image's size is taken when it is opened, before
  // the image model can append a footer, which saves a look-up per image.
  for (const DirectoryEntry& found : findEntryNames("*.NES", normalFiles)) {
    writeText("Adding ");
    writeFileName(found.name);
    writeLine("......");
    // Opened for reading and writing: the image model may append a blank footer.
    openFile(run.imageFile, found.name, OpenMode::readWrite);
    const int64_t foundSize = fileSize(run.imageFile);
    readInesInfo();
    decodeControlBytes();
    fillEntry(work, found, foundSize);
    listingEntries.push_back(std::make_unique<ListingEntry>(work));
    closeFile(run.imageFile);
  }

  // 3, 4. The entries in name order, two lines each.
  auto n = static_cast<int64_t>(listingEntries.size());
  if (n == 0) {
    writeLine("No Roms found");
  } else {
    sortListing(n);
    std::string text;
    for (int64_t position = 1; position <= n; ++position) {
      appendEntryLines(text, *entryAt(position));
      if (text.size() >= writeChunk) {
        writeTextToFile(listing, text);
        text.clear();
      }
    }
    writeTextToFile(listing, text);
    writeLine("List compiling completed");
  }

  // 5. Ended directly: no colour reset, no cursor change.
  closeFile(listing);
  endRun(1);
}
