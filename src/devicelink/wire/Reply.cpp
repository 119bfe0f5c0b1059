/*
 * Turns one checked exchange frame into a Reply, in this order: frame size, type, code at offset
 * 12, then either the data block behind its byte count or the status at offset 19. Each field is
 * read with readFieldWithin(), so a short frame gives a missing value rather than a read past its
 * end.
 */
#include "devicelink/wire/Reply.h"

#include <algorithm>

namespace taroba::wire {

namespace {

// A code field may be cut short by the end of the frame; the missing bytes count as padding.
long long readFieldWithin(const std::uint8_t *frame, std::size_t size, std::size_t offset, std::size_t width)
{
    // An offset at or past the end means the field is absent.
    if (offset >= size)
        return -1;
    // For example, a 23-byte frame read at offset 19 with width 7 looks at 4 bytes only.
    return readDecimalField(frame + offset, std::min(width, size - offset));
}

} // namespace

std::string replyErrorText(ReplyError error)
{
    switch (error) {
    case ReplyError::None:
        return "no error";
    case ReplyError::BadFrameSize:
        return "frame size out of range";
    case ReplyError::NoCode:
        return "reply holds no code";
    case ReplyError::BadByteCount:
        return "data block holds no byte count";
    case ReplyError::ByteCountBeyondFrame:
        return "data block byte count exceeds its data";
    }
    return "unknown reply error";
}

ReplyError parseReply(const std::uint8_t *frame, std::size_t size, Reply &out)
{
    out = Reply{};
    if (!frame || size < kHeaderSize || size > kFrameBufferSize)
        return ReplyError::BadFrameSize;
    out.frameType = readU16(frame, 6);
    // Other types return None with only frameType set.
    if (out.frameType != LoginFrame && out.frameType != CommandFrame)
        return ReplyError::None;

    const long long code = readFieldWithin(frame, size, kHeaderSize, kCodeFieldSize);
    // Seven digits at most, so the value fits in an int.
    if (code < 0 || code > 9999999)
        return ReplyError::NoCode;
    out.requestCode = static_cast<int>(code);
    if (out.frameType == LoginFrame)
        return ReplyError::None;

    if (out.requestCode == code::DataBlock) {
        const long long count = readFieldWithin(frame, size, kByteCountOffset, kByteCountFieldSize);
        if (count < 0)
            return ReplyError::BadByteCount;
        // The size is checked first so that size − 45 cannot wrap; a 50-byte frame allows a count
        // of at most 5. Bytes beyond the count are ignored.
        if (size < kDataOffset || static_cast<unsigned long long>(count) > size - kDataOffset)
            return ReplyError::ByteCountBeyondFrame;
        out.data.assign(frame + kDataOffset, frame + kDataOffset + count);
        return ReplyError::None;
    }
    const long long status = readFieldWithin(frame, size, kStatusOffset, kCodeFieldSize);
    // A missing or unreadable status is not an error; it is left at -1.
    out.statusCode = (status < 0 || status > 9999999) ? -1 : static_cast<int>(status);
    return ReplyError::None;
}

} // namespace taroba::wire
