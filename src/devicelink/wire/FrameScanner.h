#pragma once

// Cuts frames out of the byte stream of the device link.
//
// The scanner hunts for the marker 12 19 10 39, collects the 12-byte header and then the body into
// a 1201-byte frame buffer. A frame with a right checksum goes to the handler, one call per frame,
// in arrival order; a frame with a wrong checksum, a length below 12 or an unknown layout is
// dropped silently and hunting goes on with the next byte. A partly received frame is kept until
// the next arrival, so a reply split by TCP is still whole when it is handed on.
//
// Two ways to find the end of a frame:
// - Framing::LengthField: frames from the exchange carry their total length in bytes 10..11.
// - Framing::RequestLayout: frames from the control carry 01 00 02 00 there, so the length comes
//   from the frame type and request code (16 for a reboot, 19 or 35 for commands); an upload block
//   ("4100", 36..835 bytes) and a login request (61 bytes or more) end with the arrival that makes
//   their checksum right. The control never sends before it has its reply, so such a frame is
//   always the last one of an arrival.

#include "devicelink/wire/Frames.h"

#include <array>
#include <functional>
#include <string>

namespace taroba::wire {

enum class ScanStatus {
    Ok = 0,
    FrameTooLong = 1,    // a frame ran past the end of the frame buffer; rest of the arrival discarded
    ArrivalTooLarge = 2, // more than kMaxArrivalSize bytes in one arrival; nothing scanned, a partial frame dropped
    Stopped = 3,         // the handler asked to stop; rest of the arrival discarded
};

struct ScanResult {
    ScanStatus status = ScanStatus::Ok;
    int step = 0;            // scanner state when it failed
    std::size_t frames = 0;  // frames handed to the handler from this arrival
};

// Text for an error-log line of a failed scan.
std::string scanStatusText(ScanStatus status);

class FrameScanner
{
public:
    enum class Framing { LengthField, RequestLayout };
    enum State { Hunting = 0, Marker1 = 1, Marker2 = 2, Marker3 = 3, Header = 4, Body = 5 };

    static constexpr std::size_t kMaxArrivalSize = 32767;

    // Gets one complete, checked frame; returns false to stop scanning the rest of the arrival.
    using FrameHandler = std::function<bool(const Bytes &frame)>;

    explicit FrameScanner(Framing framing = Framing::LengthField);

    ScanResult feed(const std::uint8_t *data, std::size_t size, const FrameHandler &handler);
    ScanResult feed(const Bytes &data, const FrameHandler &handler) { return feed(data.data(), data.size(), handler); }

    // Forget any partial frame (a new connection starts clean).
    void reset();

    State state() const { return m_state; }
    std::size_t position() const { return m_position; }
    std::size_t expectedLength() const { return m_expected; }

private:
    void headerComplete();
    void commandCodeComplete();
    bool complete(std::size_t length, const FrameHandler &handler, ScanResult &result);

    Framing m_framing;
    std::array<std::uint8_t, kFrameBufferSize> m_buffer{};
    State m_state = Hunting;
    std::size_t m_position = 0;
    std::size_t m_expected = 0;   // fixed length, or the upper bound of an open-ended frame
    std::size_t m_minimum = 0;    // open-ended frames: shortest allowed length
    bool m_openEnded = false;
    bool m_codePending = false;   // a request command frame whose length depends on its code
    bool m_drop = false;          // header said this is no frame: back to hunting
};

} // namespace taroba::wire
