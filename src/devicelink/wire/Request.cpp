/*
 * Turns one exchange-side frame from the control into a Request, checking its size against the
 * layout that its type and request code imply. Reboot frames must be exactly 16 bytes, and login
 * frames at least 61. Command frames are 19 bytes, 35 with a path, or 36..835 for an upload block.
 * Text fields are cut at their first NUL, with the NUL-search bounded by the field width. The
 * output is reset first, so a failed parse leaves only the fields read before the failure.
 */
#include "devicelink/wire/Request.h"

#include <algorithm>
#include <cstring>

namespace taroba::wire {

namespace {

// Without a NUL, the whole width is taken.
std::string textUpToNul(const std::uint8_t *field, std::size_t width)
{
    const std::uint8_t *end = std::find(field, field + width, std::uint8_t{0});
    return std::string(field, end);
}

} // namespace

std::string requestErrorText(RequestError error)
{
    switch (error) {
    case RequestError::None:
        return "no error";
    case RequestError::BadFrameSize:
        return "frame size does not fit its request";
    case RequestError::UnknownType:
        return "unknown frame type";
    case RequestError::NoCode:
        return "command frame holds no request code";
    }
    return "unknown request error";
}

RequestError parseRequest(const std::uint8_t *frame, std::size_t size, Request &out)
{
    out = Request{};
    if (!frame || size < kHeaderSize || size > kFrameBufferSize)
        return RequestError::BadFrameSize;
    out.frameType = readU16(frame, 6);
    switch (out.frameType) {
    case RebootFrame:
        // Reboot frames must be exactly 16 bytes.
        return size == kRebootFrameSize ? RequestError::None : RequestError::BadFrameSize;
    case LoginFrame: {
        if (size < kLoginRequestSize)
            return RequestError::BadFrameSize;
        const std::size_t passwordOffset = kHeaderSize + kCredentialFieldSize;
        out.userName = textUpToNul(frame + kHeaderSize, kCredentialFieldSize);
        // The user name field is fixed at 21 bytes, but the password runs up to the final 7-byte
        // field. With 61 bytes that is 21 bytes; with 65 it is 25, so a longer password sent whole
        // is still read.
        out.password = textUpToNul(frame + passwordOffset, size - kCodeFieldSize - passwordOffset);
        return RequestError::None;
    }
    case CommandFrame:
        break;
    default:
        return RequestError::UnknownType;
    }

    if (size < kCommandHeaderSize)
        return RequestError::BadFrameSize;
    const long long code = readDecimalField(frame + kHeaderSize, kCodeFieldSize);
    // More than four digits, such as "12345", is rejected.
    if (code < 0 || code > 9999)
        return RequestError::NoCode;
    out.requestCode = static_cast<int>(code);
    switch (out.requestCode) {
    case code::UploadStart:
    case code::UploadEnd:
    case code::DownloadStart:
    case code::DownloadNext:
        if (size != kPathRequestSize)
            return RequestError::BadFrameSize;
        out.remotePath = textUpToNul(frame + kCommandHeaderSize, kPathFieldSize);
        return RequestError::None;
    case code::UploadBlock:
        // From 36 to 35 + 800 = 835 bytes.
        if (size <= kPathRequestSize || size > kPathRequestSize + kMaxBlockSize)
            return RequestError::BadFrameSize;
        // The block is everything from byte 35 on; the 16 path bytes are not checked.
        out.block.assign(frame + kPathRequestSize, frame + size);
        return RequestError::None;
    default:
        // Any other code from 0 to 9999, known or not, is accepted if the frame is exactly 19
        // bytes.
        return size == kCommandHeaderSize ? RequestError::None : RequestError::BadFrameSize;
    }
}

} // namespace taroba::wire
