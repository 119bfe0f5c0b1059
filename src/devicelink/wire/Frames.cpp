/*
 * Builds frames by appending to a byte vector: little-endian 16-bit fields, NUL-padded text fields
 * and raw blocks. Every complete builder calls setFrameChecksum() last, after all bytes are in
 * place. Request builders use the header with the fixed 01 00 02 00 at bytes 8..11. Reply builders
 * put the total length there instead, through buildRawReply(). readU16() and readDecimalField()
 * are the matching readers used by the scanner and the parsers.
 */
#include "devicelink/wire/Frames.h"

#include <algorithm>
#include <cstring>

namespace taroba::wire {

namespace {

// Low byte first: 16 becomes 10 00.
void appendU16(Bytes &out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Text longer than `width` is written whole with no padding, which moves every later field.
void appendPadded(Bytes &out, std::string_view text, std::size_t width)
{
    out.insert(out.end(), text.begin(), text.end());
    if (text.size() < width)
        out.insert(out.end(), width - text.size(), 0);
}

// For example, 6019 becomes "6019" followed by three NULs in the 7-byte field.
void appendCode(Bytes &out, int code)
{
    appendPadded(out, std::to_string(code), kCodeFieldSize);
}

bool isKnownRequestCode(std::string_view code)
{
    static constexpr std::string_view known[] = {"1000", "2000", "3000", "4000", "4100",
                                                 "4200", "4300", "5000", "6000", "6010"};
    return std::find(std::begin(known), std::end(known), code) != std::end(known);
}

} // namespace

Bytes buildFrameHeader(std::uint16_t frameType)
{
    // The four marker bytes, followed by checksum byte 4 and byte 5.
    Bytes h(kMarker, kMarker + 4);
    h.push_back(0); // checksum, set at sending
    h.push_back(0);
    appendU16(h, frameType);
    // The fixed 01 00 at bytes 8..9 and 02 00 at bytes 10..11 of every request header.
    appendU16(h, 1);
    appendU16(h, 2);
    return h;
}

Bytes buildCommandHeader(std::string_view requestCode)
{
    // An unknown code yields an empty vector; the request builders then pass it on empty, since
    // setFrameChecksum leaves it alone.
    if (!isKnownRequestCode(requestCode))
        return {};
    Bytes h = buildFrameHeader(CommandFrame);
    appendPadded(h, requestCode, kCodeFieldSize);
    return h;
}

void setFrameChecksum(Bytes &frame)
{
    if (frame.size() < 6)
        return;
    // Byte 5 is cleared and the sum starts at byte 6, so byte 4 alone balances bytes 4..end.
    frame[5] = 0;
    unsigned sum = 0;
    for (std::size_t i = 6; i < frame.size(); ++i)
        sum += frame[i];
    // For example, a sum of 0x1F3 over bytes 6.. has low byte 0xF3, so byte 4 = 0x0D, and 0x0D +
    // 0xF3 = 0x100, whose low byte is 0. A low byte of 0 gives (256 & 0xFF) = 0.
    frame[4] = static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
}

bool frameChecksumOk(const std::uint8_t *frame, std::size_t size)
{
    if (!frame || size < 6)
        return false;
    unsigned sum = 0;
    // Byte 5 is included, so a received frame with a nonzero byte 5 must be balanced by byte 4 as
    // well.
    for (std::size_t i = 4; i < size; ++i)
        sum += frame[i];
    return (sum & 0xFF) == 0;
}

Bytes buildCommandRequest(std::string_view requestCode)
{
    Bytes f = buildCommandHeader(requestCode);
    setFrameChecksum(f);
    return f;
}

Bytes buildPathRequest(std::string_view requestCode, std::string_view remotePath)
{
    if (remotePath.size() > kPathFieldSize)
        return {};
    Bytes f = buildCommandHeader(requestCode);
    if (f.empty())
        return {};
    // A path shorter than 16 bytes is NUL-padded, giving 35 bytes in all.
    appendPadded(f, remotePath, kPathFieldSize);
    setFrameChecksum(f);
    return f;
}

Bytes buildBlockRequest(const std::uint8_t *block, std::size_t size)
{
    if (size == 0 || size > kMaxBlockSize || !block)
        return {};
    // "4100" is in the known list, so the header is never empty here.
    Bytes f = buildCommandHeader("4100");
    // The path field of a block request is all zeros; the block follows at byte 35, giving 36..835
    // bytes.
    f.insert(f.end(), kPathFieldSize, 0);
    f.insert(f.end(), block, block + size);
    setFrameChecksum(f);
    return f;
}

Bytes buildLoginRequest(std::string_view userName, std::string_view password)
{
    Bytes f = buildFrameHeader(LoginFrame);
    appendPadded(f, userName, kCredentialFieldSize);
    appendPadded(f, password, kCredentialFieldSize);
    // With credentials of up to 21 bytes: 12 + 21 + 21 + 7 = 61 bytes.
    appendPadded(f, "04", kCodeFieldSize);
    setFrameChecksum(f);
    return f;
}

Bytes buildRebootRequest()
{
    Bytes f = buildFrameHeader(RebootFrame);
    // 12 + 4 zero bytes = the 16-byte reboot frame.
    f.insert(f.end(), 4, 0);
    setFrameChecksum(f);
    return f;
}

Bytes buildReplyHeader(std::uint16_t frameType, std::uint16_t totalLength)
{
    Bytes h(kMarker, kMarker + 4);
    h.push_back(0);
    h.push_back(0);
    appendU16(h, frameType);
    appendU16(h, 1);
    // Unlike a request header, bytes 10..11 carry the total frame length.
    appendU16(h, totalLength);
    return h;
}

Bytes buildRawReply(std::uint16_t frameType, const Bytes &body)
{
    const std::size_t total = kHeaderSize + body.size();
    // The length is clamped at 0xFFFF so the 16-bit field does not wrap; a bigger body then gets a
    // length field smaller than the frame.
    Bytes f = buildReplyHeader(frameType, static_cast<std::uint16_t>(std::min<std::size_t>(total, 0xFFFF)));
    f.insert(f.end(), body.begin(), body.end());
    setFrameChecksum(f);
    return f;
}

Bytes buildLoginReply(int resultCode)
{
    Bytes body;
    appendCode(body, resultCode);
    return buildRawReply(LoginFrame, body);
}

Bytes buildCommandReply(int requestCode, int statusCode)
{
    Bytes body;
    appendCode(body, requestCode);
    // 12 + 7 + 7 = 26 bytes with a status, or 19 without.
    if (statusCode >= 0)
        appendCode(body, statusCode);
    return buildRawReply(CommandFrame, body);
}

Bytes buildDataBlockReply(const std::uint8_t *data, std::size_t size)
{
    // Zero bytes with a null pointer is allowed and gives an empty data block.
    if (size > kMaxDataBlockBytes || (size > 0 && !data))
        return {};
    Bytes body;
    appendCode(body, code::DataBlock);
    // 35 − 19 = 16 zero bytes, so the byte count lands at offset 35 and the data at 35 + 10 = 45.
    // The largest block is 1156 bytes, filling all 1201 bytes.
    body.insert(body.end(), kByteCountOffset - kCommandHeaderSize, 0);
    // For example, 1156 becomes "1156" plus six NULs in the 10-byte field.
    appendPadded(body, std::to_string(size), kByteCountFieldSize);
    if (size > 0)
        body.insert(body.end(), data, data + size);
    return buildRawReply(CommandFrame, body);
}

std::uint16_t readU16(const std::uint8_t *frame, std::size_t offset)
{
    return static_cast<std::uint16_t>(frame[offset] | (frame[offset + 1] << 8));
}

// NULs count as padding only at the two ends; an inner NUL is not a digit, so "41\0" + "0" gives
// -1. The limit of 18 digits keeps the value below the largest long long.
long long readDecimalField(const std::uint8_t *field, std::size_t size)
{
    std::size_t begin = 0;
    std::size_t end = size;
    while (begin < end && field[begin] == 0)
        ++begin;
    while (end > begin && field[end - 1] == 0)
        --end;
    if (begin == end || end - begin > 18)
        return -1;
    long long value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return -1;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

} // namespace taroba::wire
