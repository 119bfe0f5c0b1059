/*
 * A byte-at-a-time state machine that keeps its partial frame in m_buffer and m_position from one
 * feed() to the next. Hunting waits for the first marker byte, Marker1..Marker3 check the rest of
 * the marker, and Header collects 12 bytes. headerComplete() then sets the end (m_expected), an
 * open-ended range (m_minimum) or a drop. For request command frames, commandCodeComplete()
 * decides the length once byte 19 is in. Each finished frame goes through complete(), which checks
 * the checksum, resets the state and hands a copy to the handler.
 */
#include "devicelink/wire/FrameScanner.h"

#include <algorithm>
#include <cstring>

namespace taroba::wire {

std::string scanStatusText(ScanStatus status)
{
    switch (status) {
    case ScanStatus::Ok:
        return "no error";
    case ScanStatus::FrameTooLong:
        return "frame longer than the frame buffer";
    case ScanStatus::ArrivalTooLarge:
        return "arrival too large, discarded";
    case ScanStatus::Stopped:
        return "frame handling failed";
    }
    return "unknown scan error";
}

FrameScanner::FrameScanner(Framing framing)
    : m_framing(framing)
{
}

void FrameScanner::reset()
{
    m_state = Hunting;
    m_position = 0;
    m_expected = 0;
    m_minimum = 0;
    m_openEnded = false;
    m_codePending = false;
    m_drop = false;
}

void FrameScanner::headerComplete()
{
    // The type sits at bytes 6..7; only the request layout uses it.
    const std::uint16_t type = readU16(m_buffer.data(), 6);
    if (m_framing == Framing::LengthField) {
        // Bytes 10..11, little-endian; a value above the buffer size is caught later in Body as
        // FrameTooLong.
        m_expected = readU16(m_buffer.data(), 10);
        // A length below 12 cannot even hold the header, so the candidate is dropped; exactly 12
        // completes right after the header.
        m_drop = m_expected < kHeaderSize;
        return;
    }
    // The length field of request frames is no length, so the end comes from the type.
    switch (type) {
    case RebootFrame:
        m_expected = kRebootFrameSize;
        break;
    case LoginFrame:
        m_openEnded = true;
        // A login request runs from 61 bytes up to the whole buffer; its end is found by the
        // checksum.
        m_minimum = kLoginRequestSize;
        m_expected = kFrameBufferSize;
        break;
    case CommandFrame:
        // The length of a command frame is unknown until its code field (bytes 12..18) is in, so
        // Body stops at byte 19 first.
        m_codePending = true;
        m_expected = kCommandHeaderSize;
        break;
    default:
        m_drop = true;
        break;
    }
}

void FrameScanner::commandCodeComplete()
{
    m_codePending = false;
    // The code text is read from the buffer, which was zeroed when the marker began, so the field
    // is NUL-padded.
    switch (readDecimalField(m_buffer.data() + kHeaderSize, kCodeFieldSize)) {
    case 1000: case 2000: case 3000: case 4300: case 5000:
        // These frames end at byte 19, so Body completes them at once after this.
        m_expected = kCommandHeaderSize;
        break;
    case 4000: case 4200: case 6000: case 6010:
        // These carry a 16-byte path field: 19 + 16 = 35 bytes.
        m_expected = kPathRequestSize;
        break;
    case 4100:
        m_openEnded = true;
        // An upload block carries 1 to 800 bytes behind the path field, so it is 36 to 835 bytes
        // long.
        m_minimum = kPathRequestSize + 1;
        m_expected = kPathRequestSize + kMaxBlockSize;
        break;
    default:
        m_drop = true;
        break;
    }
}

// A frame with a wrong checksum is dropped but still returns true, so scanning goes on. The result
// is false only when a handler exists and returns false.
bool FrameScanner::complete(std::size_t length, const FrameHandler &handler, ScanResult &result)
{
    const bool ok = frameChecksumOk(m_buffer.data(), length);
    Bytes frame;
    if (ok)
        frame.assign(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(length));
    // Back to hunting before the handler runs: it may act on the link at once.
    reset();
    if (!ok)
        return true;
    ++result.frames;
    return !handler || handler(frame);
}

ScanResult FrameScanner::feed(const std::uint8_t *data, std::size_t size, const FrameHandler &handler)
{
    ScanResult result;
    // The state is recorded before reset(), so the caller can log where a dropped partial frame
    // stood.
    if (size > kMaxArrivalSize) {
        result.status = ScanStatus::ArrivalTooLarge;
        result.step = m_state;
        // A frame begun before it cannot go on behind bytes that were thrown away.
        reset();
        return result;
    }
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        switch (m_state) {
        case Hunting:
            if (byte == kMarker[0]) {
                m_buffer.fill(0);
                m_buffer[0] = byte;
                m_position = 1;
                m_state = Marker1;
            }
            continue;
        case Marker1:
        case Marker2:
        case Marker3:
            // The states 1..3 double as the index of the marker byte expected next; for example,
            // in Marker2 the byte must equal kMarker[2].
            if (byte != kMarker[m_state]) {
                reset(); // the breaking byte is not looked at again
                continue;
            }
            m_buffer[m_position++] = byte;
            // After Marker3 (3) this gives Header (4).
            m_state = static_cast<State>(m_state + 1);
            continue;
        case Header:
            m_buffer[m_position++] = byte;
            if (m_position < kHeaderSize)
                continue;
            headerComplete();
            if (m_drop) {
                reset();
            } else if (m_position >= m_expected && !m_codePending) {
                if (!complete(m_position, handler, result)) {
                    result.status = ScanStatus::Stopped;
                    result.step = Header;
                    return result;
                }
            } else {
                m_state = Body;
            }
            continue;
        case Body: {
            if (m_position >= m_buffer.size()) {
                // Only a length field beyond the buffer gets here.
                result.status = ScanStatus::FrameTooLong;
                result.step = Body;
                reset();
                return result;
            }
            // The body is taken in one piece, up to the next point where something is decided.
            const std::size_t limit = m_codePending ? kCommandHeaderSize : std::min(m_expected, m_buffer.size());
            // For example, at position 12 with expected 26 and 30 bytes left in the arrival, n =
            // 14 and the remaining 16 bytes are scanned afterwards.
            const std::size_t n = std::min(limit - m_position, size - i);
            std::memcpy(m_buffer.data() + m_position, data + i, n);
            m_position += n;
            // One less because the loop's ++i adds the last step; n is at least 1 here, since
            // position is below the limit.
            i += n - 1;
            if (m_codePending && m_position == kCommandHeaderSize) {
                commandCodeComplete();
                if (m_drop) {
                    reset();
                    continue;
                }
            }
            // For an open-ended frame, m_expected is the upper bound (1201 or 835), so this is the
            // longest case.
            if (m_position == m_expected) {
                if (m_openEnded && !frameChecksumOk(m_buffer.data(), m_position)) {
                    reset(); // longest allowed and still not right: no frame
                    continue;
                }
                if (!complete(m_position, handler, result)) {
                    result.status = ScanStatus::Stopped;
                    result.step = Body;
                    return result;
                }
            }
            continue;
        }
        }
    }
    // An open-ended request frame ends with the arrival that makes it right.
    if (m_state == Body && m_openEnded && m_position >= m_minimum
        && frameChecksumOk(m_buffer.data(), m_position)) {
        // For example, a 61-byte login arriving whole leaves position 61 ≥ minimum 61. If the
        // checksum is right, it is handed on here; if not, the scanner stays in Body and waits for
        // more bytes.
        if (!complete(m_position, handler, result)) {
            result.status = ScanStatus::Stopped;
            result.step = Body;
        }
    }
    return result;
}

} // namespace taroba::wire
