// Block checksum and trailer.
#include "DbState.h"

namespace pmech {

// Sums a block's data bytes into a checksum kept in the trailer; the trailer is not summed, so
// raising the write count leaves the block valid.
std::uint32_t blockChecksum(const std::uint8_t* block) {
  std::uint32_t sum = 0;
  for (int i = 0; i < kDataBytes; ++i) sum += block[i];
  return sum;
}

void blockUpdate(std::uint8_t* block, bool countWrite) {
  putLe32(block + kChecksumOffset, blockChecksum(block));
  if (countWrite) putLe32(block + kWriteCountOffset, getLe32(block + kWriteCountOffset) + 1);
}

}  // namespace pmech

// Out-of-range arguments give 0, as an all-zero block does.
std::uint32_t pmechCsCalc(int blkNum, int dbIndex) {
  if (blkNum < 0 || blkNum >= pmech::kBlockCount || dbIndex < 0 || dbIndex > 1) return 0;
  return pmech::blockChecksum(pmech::blockOf(pmech::PDbase[dbIndex], blkNum));
}
