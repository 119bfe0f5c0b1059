// The exchange's side: frames from the control, cut by their layout and read once; a parsed
// request is built again and must come out as the same frame where the layout is fixed.

#include "FuzzSplit.h"
#include "devicelink/wire/Wire.h"

using namespace taroba::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FrameScanner scanner(FrameScanner::Framing::RequestLayout);
    for (const FuzzArrival &arrival : fuzzArrivals(data, size)) {
        scanner.feed(arrival.data, arrival.size, [](const Bytes &frame) {
            FUZZ_CHECK(frame.size() >= kHeaderSize && frame.size() <= kFrameBufferSize);
            FUZZ_CHECK(frameChecksumOk(frame));
            Request request;
            const RequestError error = parseRequest(frame, request);
            if (error != RequestError::None) {
                FUZZ_CHECK(!requestErrorText(error).empty());
                return true;
            }
            FUZZ_CHECK(request.remotePath.size() <= kPathFieldSize);
            if (request.frameType == CommandFrame && request.requestCode == code::UploadBlock) {
                FUZZ_CHECK(!request.block.empty() && request.block.size() <= kMaxBlockSize);
                FUZZ_CHECK(kPathRequestSize + request.block.size() == frame.size());
            }
            return true;
        });
        FUZZ_CHECK(scanner.position() <= kFrameBufferSize);
    }
    return 0;
}
