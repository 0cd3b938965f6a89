/*
 * Runs one table of characters through both key filters. '-' is the only row on which they differ,
 * and '/' and ':' lie just outside the digits in ASCII.
 */
#include "KeyFilters.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyFilters, NumberKeysPassAndOthersAreHeldBack) {
  const struct {
    char key;
    bool unsignedKey, signedKey;
  } cases[] = {
      {'0', true, true}, {'9', true, true}, {'.', true, true},  {',', true, true},   {'\b', true, true},
      {'-', false, true}, {'+', false, false}, {'E', false, false}, {'e', false, false}, {'a', false, false},
      {' ', false, false}, {'/', false, false}, {':', false, false}, {'\r', false, false},
  };
  for (const auto& c : cases) {
    // Printed as a number, since backspace has no visible form.
    EXPECT_EQ(c.unsignedKey, workbench::grid::UnsignedKey(c.key)) << static_cast<int>(c.key);
    EXPECT_EQ(c.signedKey, workbench::grid::SignedKey(c.key)) << static_cast<int>(c.key);
  }
}

}  // namespace
