#pragma once
// The remote-file service's messages, shared by the server and the client library: a 20-byte header of
// five big-endian words, then a body whose layout the service number decides. Offsets count from the
// first byte of the message (the transport frame's payload).
#include <cstddef>
#include <cstdint>

namespace rfilewire {

constexpr std::uint32_t kRequestMagic = 0xABCDABCDu;
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kMaxRequest = 765;
constexpr std::size_t kMaxResponse = 556;
constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kNameField = 256;
constexpr std::size_t kLoginOffset = 28;

enum Service : std::uint32_t {
  kConnect = 1,
  kDisconnect = 2,
  kOpen = 10,
  kClose = 11,
  kReadBlock = 12,
  kWriteBlock = 13,
  kDirectory = 14,
  kDelete = 20,
  kRename = 21,
};

// Service statuses of the server itself; file operations answer platform statuses.
constexpr std::uint32_t kStatusOk = 0;
constexpr std::uint32_t kStatusAlreadyConnected = 2;
constexpr std::uint32_t kStatusBadHandle = 3;
constexpr std::uint32_t kStatusUnknownService = 4;

// Request body offsets.
constexpr std::size_t kReqHandle = 20;
constexpr std::size_t kReqOpenAttributes = 24;
constexpr std::size_t kReqOpenName = 28;
constexpr std::size_t kReqBlockBytes = 24;  // write block: ulNumOfBytes, ulTotalBytes, ulBlockNumber, ulTransactionId
constexpr std::size_t kReqBlockData = 40;
constexpr std::size_t kReqDirTop = 24;
constexpr std::size_t kReqDirPattern = 28;
constexpr std::size_t kReqDeleteName = 24;
constexpr std::size_t kReqRenameOld = 24;
constexpr std::size_t kReqRenameNew = 280;

// Reply body offsets.
constexpr std::size_t kResStatus = 20;
constexpr std::size_t kResConnectHandle = 24;
constexpr std::size_t kResConnectEthernet = 28;
constexpr std::size_t kEthernetField = 20;
constexpr std::size_t kResReadBytes = 28;
constexpr std::size_t kResReadTransaction = 40;
constexpr std::size_t kResReadData = 44;
constexpr std::size_t kResWritten = 24;
constexpr std::size_t kResDirEntry = 24;

// BytesToFollow of a request of the service.
constexpr std::uint32_t requestBody(std::uint32_t service) {
  switch (service) {
    case kConnect: return 745;
    case kOpen: return 264;
    case kWriteBlock: return 532;
    case kDirectory: return 264;
    case kDelete: return 260;
    case kRename: return 516;
    default: return 4;
  }
}

// BytesToFollow of the reply to a request of the service.
constexpr std::uint32_t responseBody(std::uint32_t service) {
  switch (service) {
    case kConnect: return 28;
    case kReadBlock: return 536;
    case kWriteBlock: return 8;
    case kDirectory: return 260;
    default: return 4;
  }
}

}  // namespace rfilewire
