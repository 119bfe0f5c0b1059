#pragma once

// A frame from the exchange, read once into a checked structure. Every field is read only where the
// frame holds it; a data block's byte count is checked against the frame before a byte is copied.

#include "devicelink/wire/Frames.h"

namespace taroba::wire {

enum class ReplyError {
    None = 0,
    BadFrameSize,          // shorter than a header or longer than the frame buffer
    NoCode,                // login or command reply without a readable code at offset 12
    BadByteCount,          // data block reply without a readable byte count
    ByteCountBeyondFrame,  // data block reply announcing more bytes than it carries
};

std::string replyErrorText(ReplyError error);

struct Reply {
    std::uint16_t frameType = 0;
    int requestCode = -1; // login reply: result code; command reply: request code; -1 if not read
    int statusCode = -1;  // command reply: status at offset 19; -1 if the frame holds no number there
    Bytes data;           // data block reply ("6019") only
};

// Frame types other than login and command frames parse to their type alone, without error.
ReplyError parseReply(const std::uint8_t *frame, std::size_t size, Reply &out);
inline ReplyError parseReply(const Bytes &frame, Reply &out) { return parseReply(frame.data(), frame.size(), out); }

} // namespace taroba::wire
