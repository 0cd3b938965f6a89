// Message queues: each message is framed as a 4-byte length (host order) and its bytes in a ring
// buffer of byte limit + 4 x maximum messages, so a full queue is refused before anything is written.
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "ClientPort.h"
#include "PortSync.h"

namespace clientport {
namespace detail {

std::mutex& queueLock() {
  static std::mutex m;
  return m;
}

std::condition_variable& queueWake() {
  static std::condition_variable cv;
  return cv;
}

}  // namespace detail

namespace {

struct Queue {
  unsigned long byteLimit = 0;
  unsigned long maxMsgs = 0;
  unsigned long bytes = 0;  // message bytes held (without the length words)
  unsigned long count = 0;  // messages held
  std::vector<unsigned char> ring;
  std::size_t head = 0;  // first byte of the oldest message
  std::size_t used = 0;  // bytes of the ring in use

  void put(const void* src, std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(src);
    std::size_t at = (head + used) % ring.size();
    const std::size_t first = std::min(n, ring.size() - at);
    std::memcpy(&ring[at], p, first);
    std::memcpy(&ring[0], p + first, n - first);
    used += n;
  }
  // Takes n bytes from the front; dst may be null to discard.
  void take(void* dst, std::size_t n) {
    const std::size_t first = std::min(n, ring.size() - head);
    if (dst != nullptr) {
      unsigned char* d = static_cast<unsigned char*>(dst);
      std::memcpy(d, &ring[head], first);
      std::memcpy(d + first, &ring[0], n - first);
    }
    head = (head + n) % ring.size();
    used -= n;
  }
};

}  // namespace

unsigned long osxMsgQueueInit(unsigned long byteLimit, long maxMsgs, osxHANDLE* queue, const char* name) {
  if (queue == nullptr) return OSX_MSGQ_NO_MEMORY;
  Queue* q = new (std::nothrow) Queue;
  if (q == nullptr) return OSX_MSGQ_NO_MEMORY;
  q->byteLimit = byteLimit;
  // Without a message limit, room for the byte limit in one-byte messages and a few empty ones (wake-ups).
  q->maxMsgs = maxMsgs > 0 ? static_cast<unsigned long>(maxMsgs) : byteLimit + 16;
  constexpr unsigned long kMost = 1UL << 40;  // far beyond any client queue; keeps the sum from wrapping
  if (byteLimit > kMost || q->maxMsgs > kMost) {
    delete q;
    return OSX_MSGQ_NO_MEMORY;
  }
  try {
    q->ring.resize(byteLimit + 4 * q->maxMsgs);
  } catch (const std::exception&) {
    delete q;
    return OSX_MSGQ_NO_MEMORY;
  }
  *queue = q;
  if (osxNameTableRegister(q, name)) {
    detail::say("Queue name set to %s.\n", name != nullptr ? name : "");
  } else {
    detail::say("We could not set the queue name.\n");
  }
  return 0;
}

unsigned long osxMsgSend(osxHANDLE queue, const void* data, unsigned long size) {
  Queue* q = static_cast<Queue*>(queue);
  if (q == nullptr) return kQueueNullHandle;
  if (size > 0 && data == nullptr) {
    debugLine(__FILE__, __LINE__, "Failure writing to Pipe: %d\n", EFAULT);
    detail::say("Error in queue: %s.\n", osxNameTableGetName(q).c_str());
    return 15;
  }
  {
    std::lock_guard<std::mutex> lock(detail::queueLock());
    // Both limits are checked before writing: a message is never left in the buffer uncounted.
    if (q->bytes + size > q->byteLimit || q->count >= q->maxMsgs) return kQueueFull;
    const std::uint32_t length = static_cast<std::uint32_t>(size);
    q->put(&length, sizeof length);
    if (size > 0) q->put(data, size);
    q->bytes += size;
    ++q->count;
  }
  detail::queueWake().notify_all();
  return 0;
}

unsigned long osxMsgRecv(osxHANDLE queue, void* buffer, unsigned long maxSize, unsigned long* size,
                         unsigned long timeOut) {
  Queue* q = static_cast<Queue*>(queue);
  unsigned long got = 0;
  unsigned long status = 0;
  if (q == nullptr) {
    status = kQueueNullHandle;
  } else {
    std::unique_lock<std::mutex> lock(detail::queueLock());
    const bool ready = detail::waitFor(lock, detail::queueWake(), timeOut,
                                       [q] { return q->count > 0 || linkSendExitSet(); });
    if (!ready) {
      status = OSX_ERR_QUEUE_RECEIVE;
    } else if (q->count == 0) {
      status = 0;  // the send task's exit event: no message
    } else {
      std::uint32_t length = 0;
      q->take(&length, sizeof length);
      const unsigned long keep = length <= maxSize ? length : maxSize;
      q->take(buffer, keep);
      q->take(nullptr, length - keep);
      q->bytes -= length;
      --q->count;
      got = keep;
      status = length <= maxSize ? 0 : kQueueTooLong;
    }
  }
  if (size != nullptr) *size = got;
  return status;
}

unsigned long osxMsgQueueFlush(osxHANDLE queue) {
  Queue* q = static_cast<Queue*>(queue);
  if (q == nullptr) return kQueueNullHandle;
  std::lock_guard<std::mutex> lock(detail::queueLock());
  q->bytes = 0;
  q->count = 0;
  q->head = 0;
  q->used = 0;
  return 0;
}

unsigned long osxMsgQueueDelete(osxHANDLE queue) {
  Queue* q = static_cast<Queue*>(queue);
  if (q == nullptr) return kQueueNullHandle;
  osxNameTableUnRegister(q);
  delete q;
  return 0;
}

}  // namespace clientport
