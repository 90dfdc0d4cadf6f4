// The disk game table: exact three-byte codes, the cells as they stand, and
// a miss that leaves the current record alone.
#include "info/disk_game_table.h"

#include <gtest/gtest.h>

namespace {
GameCode codeOf(const char (&text)[4]) { return {text[0], text[1], text[2]}; }

void expectRecord(const char* english, const char* japanese, const char* company, int year, int disks) {
  EXPECT_EQ(diskGameRecord.englishTitle, english);
  EXPECT_EQ(diskGameRecord.japaneseTitle, japanese);
  EXPECT_EQ(diskGameRecord.companyName, company);
  EXPECT_EQ(diskGameRecord.releaseYear, year);
  EXPECT_EQ(diskGameRecord.diskCount, disks);
}

// The record is the process's own: the screens' tests run in children forked
// from this process, so every test leaves it as the program starts it.
class DiskGameTable : public ::testing::Test {
 protected:
  void SetUp() override { diskGameRecord = {}; }
  void TearDown() override { diskGameRecord = {}; }
};

TEST_F(DiskGameTable, FoundCodesFillEveryField) {
  lookupDiskGame(codeOf("AKA"));  // the first entry; its Japanese title is one space
  expectRecord("Final Combat", " ", "Konami", 1988, 2);
  lookupDiskGame(codeOf("EKB"));  // an empty Japanese title replaces the space
  expectRecord("Exciting Basketball", "", "Konami", 1987, 2);
  lookupDiskGame(codeOf("ON1"));
  expectRecord("", "Onigashima", "", 0, 4);
  lookupDiskGame(codeOf("TDR"));
  expectRecord("Famicom Grand Prix II: 3D Hot Rally", "", "Nintendo", 1900, 3);
  lookupDiskGame(codeOf("ZEL"));  // the last entry
  expectRecord("The Legend of Zelda", "Hyrule Fantasy", "Nintendo", 1986, 2);
}

TEST_F(DiskGameTable, CodesNotInTheTableChangeNothing) {
  lookupDiskGame(codeOf("SMB"));
  for (GameCode miss : {codeOf("smb"), codeOf("Smb"), codeOf("SM "), GameCode{'S', 'M', '\0'},
                        GameCode{'\0', '\0', '\0'}, codeOf("QQQ")}) {
    lookupDiskGame(miss);
    expectRecord("Super Mario Brothers 2", " ", "Nintendo", 1986, 1);
  }
}
}  // namespace
