#include "ines/mapper_table.h"

#include <gtest/gtest.h>

namespace {
TEST(MapperTable, WholeLinesOfSomeRows) {
  EXPECT_EQ(mapperLineOf(0), " 0 - [Nintendo NROM      ] EG All 32kB ROM + 8kB VROM games ");
  EXPECT_EQ(mapperLineOf(4), " 4 - [Nintendo MMC3      ] EG Silver Surfer, Super Contra   ");
  EXPECT_EQ(mapperLineOf(13), "13 - [Unknown            ] EG                 (Unknown )    ");
  EXPECT_EQ(mapperLineOf(20), "20 - [Nintendo DiskSystem] EG Psycho Noriba   (Japanese)    ");
  EXPECT_EQ(mapperLineOf(67), "67 - [Sunsoft Mapper 3   ] EG                 (Japanese)    ");
  EXPECT_EQ(mapperLineOf(70), "70 - [74161/32           ] EG                 (Unknown )    ");
  EXPECT_EQ(mapperLineOf(84), "84 - [Pasofami Mapper    ] EG Pasofami Image Support       ");
}

TEST(MapperTable, EveryLineHasTheLayoutWidth) {
  int unknownRows = 0;
  for (int number = 0; number <= highestMapperNumber; ++number) {
    std::string line = mapperLineOf(number);
    EXPECT_EQ(line.size(), number == 84 ? 59u : 60u) << number;
    EXPECT_EQ(line.substr(2, 4), " - [") << number;
    EXPECT_EQ(line.substr(25, 5), "] EG ") << number;
    if (line.substr(6, 7) == "Unknown") ++unknownRows;
  }
  EXPECT_EQ(unknownRows, 46);
}

TEST(MapperTable, NumbersWithoutARowSayUnknownMapper) {
  EXPECT_EQ(mapperLineOf(85), "85 - (Unknown Mapper)");
  EXPECT_EQ(mapperLineOf(200), "200 - (Unknown Mapper)");
  EXPECT_EQ(mapperLineOf(255), "255 - (Unknown Mapper)");
}
}  // namespace
