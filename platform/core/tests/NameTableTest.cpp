/*
 * Checks the table that maps object handles to names: listing, capacity, name length, lookup and
 * removal. The table is shared by the whole process, so the fixture initialises it before and
 * after each test to keep entries from leaking into another one. The handles are made-up addresses
 * that serve purely as keys, and log capture is used where a function reports through the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedLog.h"
#include "NameTable.h"

namespace {

// The offset keeps fakeHandle(0) from being null, which is what an empty entry holds.
osxHANDLE fakeHandle(long n) { return reinterpret_cast<osxHANDLE>(0x1000 + n); }

class NameTableTest : public ::testing::Test {
 protected:
  void SetUp() override { osxNameTableInit(); }
  void TearDown() override { osxNameTableInit(); }
};

TEST_F(NameTableTest, ListsNamesSortedIgnoringCaseAtTheEndOfTheTable) {
  ASSERT_TRUE(osxNameTableRegister(fakeHandle(1), "beta"));
  ASSERT_TRUE(osxNameTableRegister(fakeHandle(2), "Alpha"));
  ASSERT_TRUE(osxNameTableRegister(fakeHandle(3), "gamma"));

  // Capture starts after the registrations, so it holds just the listing: three names and the
  // total.
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(osxNameTableList(), 3);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  // Registered as beta, Alpha, gamma, the names come out sorted in the last three entries, with
  // the empty ones before them.
  const char* expected[][2] = {{"[Alpha]", "[253]"}, {"[beta]", "[254]"}, {"[gamma]", "[255]"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(lines[i].find(expected[i][0]), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find(expected[i][1]), std::string::npos) << lines[i];
  }
  EXPECT_EQ(lines[3], "Total number of objects registered: 3.\n");
}

TEST_F(NameTableTest, RefusesTheEntryAfterTheLastAndAcceptsAgainAfterUnregister) {
  for (int i = 0; i < OSX_NAME_TABLE_SIZE; ++i) {
    ASSERT_TRUE(osxNameTableRegister(fakeHandle(i), ("task" + std::to_string(i)).c_str()));
  }
  EXPECT_EQ(osxNameTableCount(), OSX_NAME_TABLE_SIZE);
  {
    testsupport::ProcessLogCapture log;
    EXPECT_FALSE(osxNameTableRegister(fakeHandle(999), "one-too-many"));
    EXPECT_EQ(log.count("Error: Cannot register one-too-many, the name table is full!"), 1u);
  }
  // Removing one entry from the full table makes room for exactly the registration that follows.
  ASSERT_TRUE(osxNameTableUnRegister(fakeHandle(17)));
  EXPECT_TRUE(osxNameTableRegister(fakeHandle(999), "fits-again"));
  EXPECT_STREQ(osxNameTableGetName(fakeHandle(999)), "fits-again");
}

TEST_F(NameTableTest, CutsLongNamesTo63Characters) {
  const std::string longName(70, 'x');
  ASSERT_TRUE(osxNameTableRegister(fakeHandle(1), longName.c_str()));
  // Of the 70 characters the last 7 are dropped, and the registration still succeeds.
  EXPECT_EQ(std::string(osxNameTableGetName(fakeHandle(1))), std::string(63, 'x'));
}

TEST_F(NameTableTest, LooksUpUnknownAndNullHandles) {
  ASSERT_TRUE(osxNameTableRegister(fakeHandle(1), "known"));
  // An unknown handle yields this text rather than a null pointer.
  EXPECT_STREQ(osxNameTableGetName(fakeHandle(2)), "name not found");
  EXPECT_STREQ(osxNameTableGetName(nullptr), "");  // the first empty entry
  EXPECT_FALSE(osxNameTableUnRegister(fakeHandle(2)));
}

TEST_F(NameTableTest, UnregisterOfADoubleEntryEmptiesOnlyOne) {
  ASSERT_TRUE(osxNameTableRegister(fakeHandle(1), "twice"));
  ASSERT_TRUE(osxNameTableRegister(fakeHandle(1), "twice-again"));
  ASSERT_TRUE(osxNameTableUnRegister(fakeHandle(1)));
  EXPECT_EQ(osxNameTableCount(), 1);
  // One of the two entries still answers for the handle; the test leaves open which one.
  EXPECT_NE(std::string(osxNameTableGetName(fakeHandle(1))), "name not found");
}

}  // namespace
