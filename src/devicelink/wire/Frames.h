#pragma once

// Byte layout of the device link's frames: builders for both directions and the checksum.
// Plain C++17, no Qt: the simulator and the fuzzers use the same code as the mtc control.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taroba::wire {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kMarker[4] = {0x12, 0x19, 0x10, 0x39};
constexpr std::uint32_t kMarkerValue = 0x39101912u;

constexpr std::size_t kHeaderSize = 12;          // marker, checksum, 0, type, 2 more 16-bit fields
constexpr std::size_t kCodeFieldSize = 7;        // four ASCII digits, NUL padded
constexpr std::size_t kCommandHeaderSize = 19;   // header + request code field
constexpr std::size_t kStatusOffset = 19;        // status code of a command reply
constexpr std::size_t kPathFieldSize = 16;       // remote path field of a request
constexpr std::size_t kPathRequestSize = 35;     // command header + path field
constexpr std::size_t kMaxBlockSize = 800;       // bytes of one upload block
constexpr std::size_t kCredentialFieldSize = 21; // user name and password of a login request
constexpr std::size_t kLoginRequestSize = 61;
constexpr std::size_t kRebootFrameSize = 16;
constexpr std::size_t kByteCountOffset = 35;     // data block reply: byte count text
constexpr std::size_t kByteCountFieldSize = 10;
constexpr std::size_t kDataOffset = 45;          // data block reply: first data byte
constexpr std::size_t kFrameBufferSize = 1201;   // largest frame the scanner holds
constexpr std::size_t kMaxDataBlockBytes = kFrameBufferSize - kDataOffset;

enum FrameType : std::uint16_t {
    CommandFrame = 3,
    RebootFrame = 5,
    LoginFrame = 16,
};

// Request codes of command frames (request code field at offset 12).
namespace code {
constexpr int SessionStart = 1000;
constexpr int Ignored2000 = 2000;
constexpr int UploadStart = 4000;
constexpr int UploadBlock = 4100;
constexpr int UploadEnd = 4200;
constexpr int UploadAbort = 4300;
constexpr int DownloadStart = 6000;
constexpr int DownloadNext = 6010;
constexpr int DataBlock = 6019;
} // namespace code

// --- control side (requests) ---

// 12-byte header as the control sends it: marker, checksum 0 (filled in at sending), 0, type,
// then the fixed 01 00 02 00.
Bytes buildFrameHeader(std::uint16_t frameType);

// 19-byte command header for one of "1000", "2000", "3000", "4000", "4100", "4200", "4300",
// "5000", "6000", "6010"; empty for any other code.
Bytes buildCommandHeader(std::string_view requestCode);

// Writes byte 4 so that the 8-bit sum of bytes 4..end is 0. Frames shorter than 6 bytes are left alone.
void setFrameChecksum(Bytes &frame);
bool frameChecksumOk(const std::uint8_t *frame, std::size_t size);
inline bool frameChecksumOk(const Bytes &frame) { return frameChecksumOk(frame.data(), frame.size()); }

// Complete requests, checksum set. `remotePath` is already in wire form ("/" separators, 8-bit
// text); a path of more than 16 bytes cannot be sent and gives an empty result.
Bytes buildCommandRequest(std::string_view requestCode);                           // 19 bytes
Bytes buildPathRequest(std::string_view requestCode, std::string_view remotePath); // 35 bytes
Bytes buildBlockRequest(const std::uint8_t *block, std::size_t size);              // "4100", 35 + size
// Credentials are padded to 21 bytes; a longer value goes out whole and moves what follows.
Bytes buildLoginRequest(std::string_view userName, std::string_view password);
Bytes buildRebootRequest();

// --- exchange side (replies) ---

// 12-byte header as the exchange sends it: bytes 10..11 hold the total frame length.
Bytes buildReplyHeader(std::uint16_t frameType, std::uint16_t totalLength);
// Login reply (type 16): the result code in the code field at offset 12; 19 bytes.
Bytes buildLoginReply(int resultCode);
// Command reply (type 3): request code at 12, status code at 19 (status < 0: no status field); 26 or 19 bytes.
Bytes buildCommandReply(int requestCode, int statusCode);
// Data block reply ("6019"): byte count text at 35, data at 45. At most kMaxDataBlockBytes bytes;
// more gives an empty result.
Bytes buildDataBlockReply(const std::uint8_t *data, std::size_t size);

// Any frame with a raw body behind a reply header (for tests and fault injection); checksum set.
Bytes buildRawReply(std::uint16_t frameType, const Bytes &body);

// Little-endian 16-bit field at `offset` (caller checks the size).
std::uint16_t readU16(const std::uint8_t *frame, std::size_t offset);

// A decimal number from a NUL-padded text field: leading and trailing NULs do not count; anything
// else that is not a digit, or no digit at all, or more than 18 digits, gives -1.
long long readDecimalField(const std::uint8_t *field, std::size_t size);

} // namespace taroba::wire
