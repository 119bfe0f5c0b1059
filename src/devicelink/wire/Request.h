#pragma once

// A frame from the control, read once into a checked structure (the exchange side of the link).

#include "devicelink/wire/Frames.h"

namespace taroba::wire {

enum class RequestError {
    None = 0,
    BadFrameSize,   // too short for its type or longer than the frame buffer
    UnknownType,    // neither command, reboot nor login frame
    NoCode,         // command frame without a readable request code
};

std::string requestErrorText(RequestError error);

struct Request {
    std::uint16_t frameType = 0;
    int requestCode = -1;   // command frames
    std::string remotePath; // "4000", "4200", "6000", "6010": the path field up to its first NUL
    Bytes block;            // "4100": the bytes behind the 16 zero bytes, 1 to 800
    std::string userName;   // login: the 21-byte field at 12, up to its first NUL
    std::string password;   // login: from offset 33 to the trailing "04" field, up to its first NUL
};

RequestError parseRequest(const std::uint8_t *frame, std::size_t size, Request &out);
inline RequestError parseRequest(const Bytes &frame, Request &out) { return parseRequest(frame.data(), frame.size(), out); }

} // namespace taroba::wire
