// The built-in database of Famicom Disk System games, keyed by the
// three-character game code every disk carries, and the one shared record of
// the current game that the FAM and disk screens show.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct DiskGameRecord {
  std::string englishTitle;
  std::string japaneseTitle;
  std::string companyName;
  int16_t releaseYear = 0;  // 0 where the database gives none
  int16_t diskCount = 0;
};

// The current game; empty texts and zero numbers until a lookup finds a code.
extern DiskGameRecord diskGameRecord;

// The three bytes of a game code, any byte values.
using GameCode = std::array<char, 3>;

// Fills diskGameRecord from the first table entry whose code equals the
// three bytes exactly (upper and lower case differ); leaves it unchanged
// when no entry does.
void lookupDiskGame(const GameCode& gameCode);
