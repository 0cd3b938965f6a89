/*
 * Checks 16-byte identifiers through their text form, parsing, hashing and generation, then a map
 * that replaces one identifier by another. fromWords and word convert between an ObjectID and four
 * 32-bit words, so the cases can state exact values. The map's translate changes its argument in
 * place, so the tests hand it a copy of the key and compare that copy afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "ObjectID.h"

namespace {

// The words go in as raw bytes in the machine's own order, and word() reads them back the same
// way, so the cases do not depend on byte order.
ObjectID fromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
  const std::uint32_t words[4] = {w0, w1, w2, w3};
  ObjectID id;
  id.setData(reinterpret_cast<const unsigned char*>(words), 16);
  return id;
}

std::uint32_t word(const ObjectID& aId, int aIndex) {
  std::uint32_t words[4];
  // Copying avoids any assumption about the alignment of the id's bytes.
  std::memcpy(words, aId.getData(), 16);
  return words[aIndex];
}

std::string text(const ObjectID& aId) { return aId.toString()->c_str(); }

TEST(ObjectID, DefaultIsEmptyWithZeroText) {
  ObjectID id;
  EXPECT_TRUE(id.isEmpty());
  EXPECT_EQ(text(id), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(id.getSize(), 16);
  EXPECT_EQ(id, ObjectID::mNull);
}

TEST(ObjectID, TextFormOfKnownWords) {
  ObjectID id = fromWords(0x01234567, 0x89abcdef, 0x0011aabb, 0xccddeeff);
  EXPECT_EQ(text(id), "01234567-89ab-cdef-0011-aabbccddeeff");
  // The cached text follows every change of the value.
  id.setEmpty();
  EXPECT_EQ(text(id), "00000000-0000-0000-0000-000000000000");
  id = fromWords(1, 2, 3, 4);
  // The second word splits into groups two and three, 0000-0002. The third word supplies group
  // four and the first four digits of group five, followed by the whole fourth word.
  EXPECT_EQ(text(id), "00000001-0000-0002-0000-000300000004");
}

TEST(ObjectID, GeneratedIdsAreUniqueVersionOne) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    ObjectID id;
    id.generateObjectID();
    ASSERT_FALSE(id.isEmpty());
    const std::string t = text(id);
    ASSERT_EQ(t.size(), 36u);
    // Index 14 is the first digit of the third group, where the version number stands.
    EXPECT_EQ(t[14], '1') << t;
    // Reserved bits zero: the clock-sequence-high byte is below 0x40.
    EXPECT_LT(word(id, 2) >> 24, 0x40u) << t;
    ASSERT_TRUE(seen.insert(t).second) << "duplicate " << t;
  }
}

TEST(ObjectID, GeneratedIdsAreUniqueAcrossThreads) {
  ObjectID warmUp;
  warmUp.generateObjectID();  // the generator's first use is not raced
  // Each thread appends only to its own inner vector, and the outer one keeps its size, so no lock
  // is needed.
  std::vector<std::vector<std::string>> texts(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&texts, t] {
      for (int i = 0; i < 500; ++i) {
        ObjectID id;
        id.generateObjectID();
        texts[t].push_back(id.toString()->c_str());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> all;
  for (const auto& list : texts) all.insert(list.begin(), list.end());
  // 4 threads times 500 ids; the set merges equal texts, so a single duplicate would lower the
  // count.
  EXPECT_EQ(all.size(), 2000u);
}

TEST(ObjectID, TextRoundTrip) {
  for (int i = 0; i < 20; ++i) {
    ObjectID id;
    id.generateObjectID();
    ObjectID back;
    back.setFromString(*id.toString());
    EXPECT_EQ(back, id) << text(id);
  }
  ObjectID known;
  // The upper-case group must give the same value as lower case.
  known.setFromString("01234567-89AB-cdef-0011-aabbccddeeff");
  EXPECT_EQ(known, fromWords(0x01234567, 0x89abcdef, 0x0011aabb, 0xccddeeff));
}

TEST(ObjectID, SetFromStringCases) {
  struct Case {
    const char* text;
    std::uint32_t w0, w1, w2, w3;
  };
  // A bad digit clears its whole group, not just the digit: "0123456x" gives 0. With "cdeg" only
  // the lower half of the second word is lost, leaving 0x89ab0000.
  const Case cases[] = {
      // Wrong length: empty.
      {"01234567-89ab-cdef-0011-aabbccddeef", 0, 0, 0, 0},
      {"01234567-89ab-cdef-0011-aabbccddeeff0", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      // A group that is not hexadecimal counts as zero; the others stay.
      {"0123456x-89ab-cdef-0011-aabbccddeeff", 0, 0x89abcdef, 0x0011aabb, 0xccddeeff},
      {"01234567-89ab-cdeg-0011-aabbccddeeff", 0x01234567, 0x89ab0000, 0x0011aabb, 0xccddeeff},
      // Separators are not checked.
      {"01234567x89abxcdefx0011xaabbccddeeff", 0x01234567, 0x89abcdef, 0x0011aabb, 0xccddeeff},
  };
  for (const Case& c : cases) {
    // Starting from nonzero words proves that the zeros come from the call.
    ObjectID id = fromWords(9, 9, 9, 9);
    id.setFromString(c.text);
    EXPECT_EQ(word(id, 0), c.w0) << c.text;
    EXPECT_EQ(word(id, 1), c.w1) << c.text;
    EXPECT_EQ(word(id, 2), c.w2) << c.text;
    EXPECT_EQ(word(id, 3), c.w3) << c.text;
  }
}

TEST(ObjectID, SetDataOfWrongSizeEmpties) {
  ObjectID id = fromWords(1, 2, 3, 4);
  const unsigned char bytes[16] = {1};
  // The first byte is 1, so copying the 15 bytes anyway would leave an id that is not empty.
  id.setData(bytes, 15);
  EXPECT_TRUE(id.isEmpty());
  EXPECT_EQ(text(id), "00000000-0000-0000-0000-000000000000");
}

TEST(ObjectID, HashIsFirstWordAndEqualityAllWords) {
  // The two ids differ only in the last word, so they share a hash but must not compare equal.
  ObjectID a = fromWords(0xdeadbeef, 2, 3, 4);
  ObjectID b = fromWords(0xdeadbeef, 2, 3, 5);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(static_cast<std::uint32_t>(a.hash()), 0xdeadbeefu);
  EXPECT_NE(a, b);
  ObjectID c(a);
  EXPECT_EQ(c, a);
  EXPECT_EQ(text(c), text(a));
}

TEST(ObjectIDMap, AddTranslateUnregister) {
  ObjectIDMap map;
  ObjectID a = fromWords(1, 0, 0, 0), b = fromWords(2, 0, 0, 0), c = fromWords(3, 0, 0, 0);
  EXPECT_EQ(map.add(a, b), 0);
  // Adding a known key returns 1 and replaces its target, which is why x becomes c and not b.
  EXPECT_EQ(map.add(a, c), 1);
  ObjectID x = a;
  map.translate(x);
  EXPECT_EQ(x, c);
  EXPECT_EQ(map.unregisterObjectID(a), 0);
  EXPECT_EQ(map.unregisterObjectID(a), -1);
  ObjectID y = a;
  map.translate(y);
  EXPECT_EQ(y, a);
}

TEST(ObjectIDMap, TranslateFailureIsLoggedWithSizeButNotForEmpty) {
  ObjectIDMap map;
  ObjectID known = fromWords(1, 1, 1, 1), unknown = fromWords(7, 0, 0, 0x42);
  // Two entries are added so that the size[2] in the message can be checked.
  map.add(known, fromWords(2, 2, 2, 2));
  map.add(fromWords(5, 5, 5, 5), fromWords(6, 6, 6, 6));
  {
    testsupport::ThreadLogCapture log;
    ObjectID x = unknown;
    map.translate(x);
    EXPECT_EQ(x, unknown);
    EXPECT_TRUE(log.contains("ObjectIDMap::translate: failed, aObjectID[00000007-0000-0000-0000-000000000042] size[2]"))
        << log.text();
  }
  {
    testsupport::ThreadLogCapture log;
    ObjectID empty;
    map.translate(empty);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(log.text(), "");
  }
}

TEST(ObjectIDMap, ClearRemovesEverything) {
  ObjectIDMap map;
  for (std::uint32_t i = 1; i <= 100; ++i) EXPECT_EQ(map.add(fromWords(i, 0, 0, 0), fromWords(i + 1000, 0, 0, 0)), 0);
  ObjectID x = fromWords(50, 0, 0, 0);
  map.translate(x);
  EXPECT_EQ(x, fromWords(1050, 0, 0, 0));
  map.clear();
  EXPECT_EQ(map.unregisterObjectID(fromWords(50, 0, 0, 0)), -1);
  // The 0 marks a new key; a leftover entry would have given 1.
  EXPECT_EQ(map.add(fromWords(50, 0, 0, 0), fromWords(1, 0, 0, 0)), 0);
}

TEST(ObjectIDMap, ConcurrentAddAndTranslate) {
  ObjectIDMap map;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&map, t] {
      for (std::uint32_t i = 0; i < 500; ++i) {
        // Steps of 10000 keep the threads' keys apart, as each uses only 500; thread 3 has 30001
        // to 30500. The + 1 keeps the very first key from being the empty id.
        const std::uint32_t key = static_cast<std::uint32_t>(t) * 10000 + i + 1;
        map.add(fromWords(key, 0, 0, 0), fromWords(key, 1, 0, 0));
        ObjectID x = fromWords(key, 0, 0, 0);
        // The lookup runs while other threads are still adding, so it must find this thread's own
        // entry in a map that is changing.
        map.translate(x);
        EXPECT_EQ(x, fromWords(key, 1, 0, 0));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(map.unregisterObjectID(fromWords(30500, 0, 0, 0)), 0);
}

}  // namespace
