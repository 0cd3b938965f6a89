#pragma once
// A stream selector of four streams of the given type in the root's parameter database, written before
// AnalyzerCore starts on that root.
#include <gtest/gtest.h>

#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "TempRoot.h"

inline void configureSelector(const testsupport::TempRoot& root, SYS_STREAMER_TYPE_t type) {
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root));
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, PDBSH_ReadPDBVersion());
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  PDBSH_WriteStreamerType(0, SYS_PDB_INDEX_STREAMER_TYPE_e, type);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_MAXIMUM_STREAM_e, 4);
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  pmech::shutdown();
}
