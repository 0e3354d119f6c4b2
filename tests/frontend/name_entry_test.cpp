// The typing rules of the name entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "race/career.h"
#include "frontend/name_entry.h"

namespace {

// Types the characters one by one into a new career; returns how many were taken.
int Type(CareerRecord* career, const std::string& text) {
  int taken = 0;
  for (unsigned char c : text) taken += TypeNameCharacter(career, c) ? 1 : 0;
  return taken;
}

std::string Name(const CareerRecord& career) { return std::string(career.name, strnlen(career.name, kNameBytes)); }

TEST(TypeNameCharacter, Table) {
  struct Case {
    const char* typed;  // \b is Backspace
    const char* name;
    int length;
    int taken;
  } const cases[] = {
      {"Max", "Max", 3, 3},                           // the default "Player" goes at the first letter
      {"\b", "", 0, 1},                               // Backspace first: empty, length stays 0
      {"Maxwell", "Maxwell", 7, 7},
      {"Maxwellz", "Maxwell", 7, 8},                  // the eighth letter is taken and ignored
      {"Max\b\b\b", "", 0, 6},
      {"Max\b\b\b\b", "", 0, 7},                      // a fourth Backspace clears the field again
      {"Ma\bx", "Mx", 2, 4},
      {"12 Jo!", "Jo", 2, 2},                         // digits, space and punctuation stay untaken
      {"\xC0\xFF", "\xC0\xFF", 2, 2},                 // Windows-1251 letters
      {"\xA8\xB8\r\x1B", "Player", 0, 0},             // Yo, yo, Enter and Esc are not taken
  };
  for (const Case& c : cases) {
    CareerRecord career = NewCareerRecord();
    ASSERT_EQ(Name(career), "Player");
    EXPECT_EQ(Type(&career, c.typed), c.taken) << c.typed;
    EXPECT_EQ(Name(career), c.name) << c.typed;
    EXPECT_EQ(career.nameLength, c.length) << c.typed;
    EXPECT_EQ(career.name[kNameBytes - 1], '\0') << c.typed;
  }
}

TEST(TypeNameCharacter, ALengthOutsideTheFieldIsKeptWithinIt) {
  CareerRecord career = NewCareerRecord();
  career.nameLength = 1000;
  EXPECT_TRUE(TypeNameCharacter(&career, 'a'));
  EXPECT_EQ(career.nameLength, 7);
  career.nameLength = -5;
  EXPECT_TRUE(TypeNameCharacter(&career, 'a'));
  EXPECT_EQ(Name(career), "a");
  EXPECT_EQ(career.nameLength, 1);
}

}  // namespace
