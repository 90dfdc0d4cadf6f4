#include "terminal/screen_model.h"

#include <gtest/gtest.h>

#include "terminal/glyph_set.h"
#include "terminal/transcript.h"

namespace {
TEST(ScreenModel, TextWrapsAfterColumn80AndScrollsPastRow25) {
  ScreenModel model;
  model.moveCursor(79, 1);
  model.write("abc");
  EXPECT_EQ(model.cell(79, 1).character, 'a');
  EXPECT_EQ(model.cell(80, 1).character, 'b');
  EXPECT_EQ(model.cell(1, 2).character, 'c');
  EXPECT_EQ(model.cursorColumn(), 2);

  model.moveCursor(1, 1);
  model.write("top");
  model.moveCursor(1, 25);
  model.setForeground(14);
  model.setBackground(1);
  model.write("last");
  model.endLine();
  EXPECT_EQ(model.scrollCount(), 1u);
  EXPECT_EQ(model.scrolledOffRow(0).substr(0, 3), "top");
  EXPECT_EQ(model.rowText(24).substr(0, 4), "last");
  EXPECT_EQ(model.cursorRow(), 25);
  // The new bottom row takes the current colours.
  EXPECT_EQ(model.cell(1, 25).attribute, 0x1E);
}

TEST(ScreenModel, WritingTheLastCellScrolls) {
  ScreenModel model;
  model.moveCursor(80, 25);
  model.write("x");
  EXPECT_EQ(model.scrollCount(), 1u);
  EXPECT_EQ(model.cell(80, 24).character, 'x');
  EXPECT_EQ(model.cursorColumn(), 1);
  EXPECT_EQ(model.cursorRow(), 25);
}

TEST(ScreenModel, ControlCharactersMoveTheCursor) {
  ScreenModel model;
  model.moveCursor(5, 3);
  model.write("ab\rc\nd\be\a");
  EXPECT_EQ(model.rowText(3).substr(0, 6), "c   ab");
  // LF keeps the column; BS steps back and the next glyph overwrites.
  EXPECT_EQ(model.cell(2, 4).character, 'e');
  EXPECT_EQ(model.cursorColumn(), 3);
}

TEST(ScreenModel, ColoursFollowTheTextModeRules) {
  ScreenModel model;
  model.setBackground(1);
  model.setForeground(132);  // blinking red
  EXPECT_EQ(model.attribute(), 0x80 | 0x10 | 4);
  model.setForeground(15);
  EXPECT_EQ(model.attribute(), 0x1F);
  model.setBackground(9);  // low three bits only
  EXPECT_EQ(model.attribute(), 0x1F);
  model.clearScreen();
  EXPECT_EQ(model.cell(40, 12).attribute, 0x1F);
  model.moveCursor(10, 2);
  model.setBackground(0);
  model.clearToEndOfLine();
  EXPECT_EQ(model.cell(9, 2).attribute, 0x1F);
  EXPECT_EQ(model.cell(10, 2).attribute, 0x0F);
  EXPECT_EQ(model.cell(80, 2).attribute, 0x0F);
}

TEST(ScreenModel, TextModeRestoresPaletteCursorAndAttribute) {
  ScreenModel model;
  EXPECT_EQ(model.colorRegister(colorRegisterOfTextColor(6)), (ColorRegister{42, 21, 0}));
  EXPECT_EQ(model.colorRegister(colorRegisterOfTextColor(14)), (ColorRegister{63, 63, 21}));
  EXPECT_EQ(model.colorRegister(colorRegisterOfTextColor(1)), (ColorRegister{0, 0, 42}));
  model.setColorRegister(1, {63, 63, 63});
  model.setCursorShape({6, 7, true});
  model.setForeground(12);
  model.write("x");
  model.setTextMode();
  EXPECT_EQ(model.colorRegister(1), (ColorRegister{0, 0, 42}));
  EXPECT_FALSE(model.cursorShape().off);
  EXPECT_EQ(model.attribute(), startupAttribute);
  EXPECT_EQ(model.cell(1, 1).character, ' ');
}

TEST(Transcript, ScrolledRowsThenRowsUpToTheLastNonBlankOne) {
  ScreenModel model;
  for (int i = 1; i <= 27; ++i) {
    model.write("line " + std::to_string(i));
    model.endLine();
  }
  model.moveCursor(1, 20);
  model.write("\xC9\xCD\xBB   ");
  std::string text = transcriptOf(model);
  EXPECT_EQ(text.substr(0, 14), "line 1\nline 2\n");
  EXPECT_NE(text.find("line 27\n"), std::string::npos);
  // Row 20 held "line 23"; the box characters come out as UTF-8.
  EXPECT_NE(text.find("\nline 22\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97   3\nline 24\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 8), "line 27\n");
}

ForeignCharacter foreignOf(std::u32string_view points) { return foreignCharacterOf(points); }

TEST(ScreenModel, ForeignCharactersKeepTheStandInAndStayWhole) {
  ScreenModel model;
  model.moveCursor(1, 3);
  model.write("A");
  model.writeForeign(foreignOf(U"名"), 2);
  model.writeForeign(foreignOf(U"e\u0301"), 1);
  model.write("B");
  // What every reader of code page 437 bytes sees.
  EXPECT_EQ(model.rowText(3).substr(0, 5), "A???B");
  EXPECT_EQ(model.foreign(1, 3), 0u);
  EXPECT_EQ(codePointsOf(model.foreign(2, 3)), U"名");
  EXPECT_EQ(model.foreign(3, 3), foreignRightHalf);
  EXPECT_EQ(codePointsOf(model.foreign(4, 3)), U"e\u0301");
  EXPECT_EQ(model.cursorColumn(), 6);

  // Writing over either half leaves the other a plain stand-in.
  model.moveCursor(3, 3);
  model.write("x");
  EXPECT_EQ(model.rowText(3).substr(0, 5), "A?x?B");
  EXPECT_EQ(model.foreign(2, 3), 0u);
  model.moveCursor(2, 3);
  model.writeForeign(foreignOf(U"名"), 2);
  model.moveCursor(2, 3);
  model.writeGlyph('\n');  // a glyph, not a line feed
  EXPECT_EQ(model.cell(2, 3).character, '\n');
  EXPECT_EQ(model.foreign(3, 3), 0u);
  EXPECT_EQ(model.cursorRow(), 3);

  // A wide character where one column is left is the stand-in alone.
  model.moveCursor(80, 4);
  model.writeForeign(foreignOf(U"名"), 2);
  EXPECT_EQ(model.cell(80, 4).character, foreignStandIn);
  EXPECT_EQ(model.foreign(80, 4), 0u);
  EXPECT_EQ(model.cursorRow(), 5);

  // Clearing from the right half frees the left half too.
  model.moveCursor(10, 6);
  model.writeForeign(foreignOf(U"名"), 2);
  model.moveCursor(11, 6);
  model.clearToEndOfLine();
  EXPECT_EQ(model.foreign(10, 6), 0u);
  EXPECT_EQ(model.foreign(11, 6), 0u);
  model.clearScreen();
  EXPECT_EQ(model.foreign(4, 3), 0u);
}

// Past the first screenful the rows go round their store several times: the
// rows shown, the rows scrolled off and their foreign characters stay in order.
TEST(ScreenModel, ManyScrollsKeepRowsInOrder) {
  ScreenModel model;
  for (int i = 1; i <= 60; ++i) {
    model.write("line " + std::to_string(i));
    if (i == 40) model.writeForeign(foreignOf(U"名"), 2);
    if (i == 59) model.setBackground(2);
    model.endLine();
  }
  ASSERT_EQ(model.scrolledOffCount(), 36u);
  EXPECT_EQ(model.scrolledOffRow(0).substr(0, 7), "line 1 ");
  EXPECT_EQ(model.scrolledOffRow(35).substr(0, 8), "line 36 ");
  EXPECT_EQ(model.rowText(1).substr(0, 8), "line 37 ");
  EXPECT_EQ(model.rowText(24).substr(0, 8), "line 60 ");
  EXPECT_EQ(codePointsOf(model.foreign(8, 4)), U"名");
  EXPECT_EQ(model.foreign(8, 5), 0u);
  // Rows 24 and 25 came in after the background changed.
  EXPECT_EQ(model.cell(1, 23).attribute, startupAttribute);
  EXPECT_EQ(model.cell(80, 25).attribute, 0x27);
  for (int i = 0; i < 4; ++i) model.endLine();
  const std::string text = transcriptOf(model);
  EXPECT_NE(text.find("line 39\nline 40名\nline 41\n"), std::string::npos);
  EXPECT_EQ(model.scrolledOffForeign(39 - 1), nullptr);
  ASSERT_NE(model.scrolledOffForeign(40 - 1), nullptr);
}

TEST(Transcript, ForeignCharactersInUtf8AndInAscii) {
  ScreenModel model;
  model.write("The file named ");
  model.writeForeign(foreignOf(U"ゲ"), 2);
  model.writeForeign(foreignOf(U"ő"), 1);
  model.write(".NES cannot be found");
  model.endLine();
  // Scrolled off with its foreign characters.
  for (int i = 0; i < 25; ++i) model.endLine();
  model.write("\xC9\xCD");
  const std::string utf8 = transcriptOf(model);
  const std::string line = "The file named ゲő.NES cannot be found\n";
  EXPECT_EQ(utf8.substr(0, line.size()), line);
  EXPECT_EQ(utf8.substr(utf8.size() - 7), "╔═\n");
  const std::string ascii = transcriptOf(model, asciiGlyphs());
  const std::string asciiLine = "The file named ???.NES cannot be found\n";
  EXPECT_EQ(ascii.substr(0, asciiLine.size()), asciiLine);
  EXPECT_EQ(ascii.substr(ascii.size() - 3), "+=\n");
}
}  // namespace
