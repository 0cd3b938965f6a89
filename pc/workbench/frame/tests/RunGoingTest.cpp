/*
 * Checks that a run counts as going when the sequence flag, the single-run flag or both are set,
 * and not when neither is.
 */
#include "RunGoing.h"

#include <gtest/gtest.h>

namespace {

TEST(RunGoing, ASequenceOrASingleRunIsARunGoing) {
  const struct {
    bool sequence, single, going;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const auto& c : cases) {
    const ComRef<IInstrument> root = createObject<IInstrument>();
    root->DAppStatus()->RunningSeq(c.sequence);
    root->DAppStatus()->RunningSingleRun(c.single);
    EXPECT_EQ(c.going, workbench::RunGoing(*root)) << c.sequence << " " << c.single;
  }
}

}  // namespace
