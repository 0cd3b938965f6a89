#include <gtest/gtest.h>

#include <cstdint>

#include "ParamidDesc.h"

namespace {

struct NameCase {
  std::int32_t id;
  std::int16_t isCommand;
  const char* name;
};

// The entry point only picks the table; the tables themselves are the dictionary's own tests.
TEST(ParamidDesc, PicksTheTableAndFallsBackToTheDefaultText) {
  const NameCase cases[] = {
      {1, 0, "PARM_GM_SAMPLE_LINE_TEMP_SETPOINT"},
      {1, 1, "CMD_STOP_RUN"},
      {1, -1, "CMD_STOP_RUN"},
      {1, 2, "CMD_STOP_RUN"},
      // Any of the 16 bits selects the commands, the high byte alone too.
      {1, 256, "CMD_STOP_RUN"},
      {1, -32768, "CMD_STOP_RUN"},
      {1, 32767, "CMD_STOP_RUN"},
      {0, 1, "CMD_START_RUN"},
      {0, 0, "Read/Write Parameter 0"},
      {36, 1, "ExecuteCmd Parameter 36"},
      {-1, 0, "Read/Write Parameter -1"},
      {-1, -1, "ExecuteCmd Parameter -1"},
      {2147483647, 0, "Read/Write Parameter 2147483647"},
      {903, 0, "PARM_FLASH_HOSTNAME_CHAR_0"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(ParamidDesc::GetIdName(c.id, c.isCommand), c.name) << c.id << ' ' << c.isCommand;
}

}  // namespace
