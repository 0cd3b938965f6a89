// Reads a remote object from arbitrary bytes with every class registered, the way a client reads
// what a peer sent. Besides crashes it catches:
//  - an allocation much larger than the input (a length or count trusted before it was checked);
//  - a written object that does not read back to the same bytes.
// When the object is an argument list or a command, the rest of the input is read as its reply.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "ArgumentList.h"
#include "CloneFactory.h"
#include "ExecuteCommandData.h"
#include "General_Registration.h"
#include "InStream.h"
#include "LargestAllocation.h"
#include "ObjectMap.h"
#include "OutStream.h"
#include "RemoteObject.h"
#include "Serializer.h"

namespace {

// Fixed-size allocations besides the values themselves (objects, list nodes, a log record).
const size_t kAllocationSlack = 16 * 1024;

std::unique_ptr<RemoteObject> readObject(const unsigned char* aData, size_t aSize, long& aConsumed) {
  OutStream lStream(true, const_cast<unsigned char*>(aData), static_cast<long>(aSize));
  Serializer lSer(&lStream, 0);
  RemoteObject* lObject = nullptr;
  lSer.deserialize(lObject);
  aConsumed = lStream.getPosition();
  return std::unique_ptr<RemoteObject>(lObject);
}

void writeObject(const RemoteObject& aObject, InStream& aStream) {
  Serializer lSer(&aStream, 0);
  lSer.serialize(&aObject);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzalloc::install();
  General_Registration::registerAllObjectsToCloneFactory();
  CLONEFACTORY::instance()->registerObject(new ExecuteCommandData);
  OBJECTMAP::instance();
  // Messages are still formatted (that code runs on peer data too) but go nowhere.
  static std::ofstream sDiscard("/dev/null");
  ACE_LOG_MSG->msg_ostream(&sDiscard, false);
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG | ACE_Log_Msg::LOGGER);
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::OSTREAM);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzzalloc::start();
  long lConsumed = 0;
  std::unique_ptr<RemoteObject> lObject = readObject(aData, aSize, lConsumed);
  const size_t lLargest = fuzzalloc::stop();
  if (lLargest > aSize + kAllocationSlack) {
    std::fprintf(stderr, "allocation of %zu bytes for an input of %zu\n", lLargest, aSize);
    std::abort();
  }
  if (!lObject) {
    return 0;
  }

  // What was read must write and read back to the very same bytes.
  InStream lFirst;
  writeObject(*lObject, lFirst);
  long lSecondConsumed = 0;
  std::unique_ptr<RemoteObject> lAgain = readObject(lFirst.getData(), static_cast<size_t>(lFirst.getSize()), lSecondConsumed);
  if (!lAgain || lSecondConsumed != lFirst.getSize()) {
    std::fprintf(stderr, "rewritten object did not read back whole\n");
    std::abort();
  }
  InStream lSecond;
  writeObject(*lAgain, lSecond);
  if (lSecond.getSize() != lFirst.getSize() ||
      std::memcmp(lSecond.getData(), lFirst.getData(), static_cast<size_t>(lFirst.getSize())) != 0) {
    std::fprintf(stderr, "rewritten object changed on the second trip\n");
    std::abort();
  }

  // The rest of the input as a reply to what was read.
  const unsigned char* lRest = aData + lConsumed;
  const long lRestSize = static_cast<long>(aSize) - lConsumed;
  OutStream lReplyStream(true, const_cast<unsigned char*>(lRest), lRestSize);
  Serializer lReply(&lReplyStream, 0);
  fuzzalloc::start();
  if (auto* lList = dynamic_cast<ArgumentList*>(lObject.get())) {
    lList->deserializeReply(lReply);
  } else if (auto* lData = dynamic_cast<ExecuteCommandData*>(lObject.get())) {
    lData->deserializeReply(lReply);
  }
  const size_t lReplyLargest = fuzzalloc::stop();
  if (lReplyLargest > static_cast<size_t>(lRestSize) + kAllocationSlack) {
    std::fprintf(stderr, "reply allocation of %zu bytes for %ld bytes left\n", lReplyLargest, lRestSize);
    std::abort();
  }
  return 0;
}
