// Feeds arbitrary line bytes to the serial link's receive state machine (escapes, the length cap,
// end code, checksum, control pairs between frames); the byte 0xFF followed by 0xFE stands for a
// device read time-out. Every frame it passes on goes through the session's frame read. Besides
// crashes it checks that a passed body is a whole header plus at most the capped payload. The same
// bytes go through the stream selector's answer reader, whose lines must end at their only CR within
// the 21-byte cap.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "HrpcFrame.h"
#include "HserLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HserReceiver rx;
  HrpcFrameAssembler reader(HSER_MAX_PAYLOAD);
  HserAnswerReader answers;
  for (std::size_t i = 0; i < size; ++i) {
    HserReceiver::Event ev;
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFE) {
      ++i;
      ev = rx.timeout();
      answers.cut();
    } else {
      ev = rx.feed(data[i]);
      if (answers.feed(data[i]) == HserAnswerReader::Result::Line) {
        const std::size_t n = answers.size();
        if (n < 1 || n > HSER_ANSWER_MAX || answers.line()[n - 1] != 0x0D) std::abort();
        if (std::memchr(answers.line(), 0x0D, n - 1) != nullptr) std::abort();
      }
    }
    if (ev != HserReceiver::Event::Frame) continue;
    const auto& body = rx.body();
    if (body.size() < HRPC_HEADER_SIZE || body.size() > HSER_MAX_BODY) std::abort();
    const HMSG_HDR h = HrpcMsgHeaderNtoH(body.data());
    if (body.size() != HRPC_HEADER_SIZE + h.ulBytesToFollow) std::abort();
    if (hserChecksum(body.data(), body.size()) != rx.checksum()) std::abort();
    // One queued message, read as a session reads its input queue.
    reader.clear();
    if (reader.append(body.data(), body.size()) != body.size()) std::abort();
    for (;;) {
      const auto r = reader.next();
      if (r == HrpcFrameAssembler::Result::Incomplete) break;
      if (r == HrpcFrameAssembler::Result::Frame && reader.payloadSize() > HSER_MAX_PAYLOAD) std::abort();
    }
  }
  return 0;
}
