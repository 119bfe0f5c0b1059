// The control's side: frames from the exchange, cut by their length field and read once.

#include "FuzzSplit.h"
#include "devicelink/wire/Wire.h"

using namespace taroba::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One scanner serves every arrival, so whatever it holds from one feed to the next is
    // exercised as well.
    FrameScanner scanner(FrameScanner::Framing::LengthField);
    for (const FuzzArrival &arrival : fuzzArrivals(data, size)) {
        scanner.feed(arrival.data, arrival.size, [](const Bytes &frame) {
            FUZZ_CHECK(frame.size() >= kHeaderSize && frame.size() <= kFrameBufferSize);
            FUZZ_CHECK(frame[0] == kMarker[0] && frame[1] == kMarker[1] && frame[2] == kMarker[2] && frame[3] == kMarker[3]);
            FUZZ_CHECK(frameChecksumOk(frame));
            // The length field at offset 10 counts the whole frame, header included.
            FUZZ_CHECK(readU16(frame.data(), 10) == frame.size());
            Reply reply;
            const ReplyError error = parseReply(frame, reply);
            // A data-block reply to a command must keep its data inside the frame, beginning at
            // kDataOffset.
            if (error == ReplyError::None && reply.frameType == CommandFrame && reply.requestCode == code::DataBlock)
                FUZZ_CHECK(kDataOffset + reply.data.size() <= frame.size());
            if (error != ReplyError::None)
                FUZZ_CHECK(!replyErrorText(error).empty());
            return true;
        });
        // However the bytes arrive, the scanner's position never passes the frame buffer's size.
        FUZZ_CHECK(scanner.position() <= kFrameBufferSize);
    }
    return 0;
}
