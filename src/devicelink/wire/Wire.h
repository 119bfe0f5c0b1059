#pragma once

// The device link's wire format, for both ends of the link. Plain C++17, no Qt.
//
// Control side (the mtc control, `taroba` tools):
//   buildLoginRequest(user, password), buildCommandRequest("1000"), buildPathRequest("6000", path),
//   buildBlockRequest(bytes, n), buildRebootRequest() give complete frames with the checksum set.
//   Remote paths must already be in wire form: "/" separators, 8-bit text, at most 16 bytes
//   (a longer one gives an empty frame). Frames from the exchange go through
//   FrameScanner(Framing::LengthField); each checked frame is read once with parseReply().
//
// Exchange side (the simulator):
//   FrameScanner(Framing::RequestLayout) cuts the control's frames out of the stream (their length
//   field is not a length, see FrameScanner.h); parseRequest() gives type, request code, remote
//   path, upload block or credentials. Replies: buildLoginReply(result), buildCommandReply(request,
//   status), buildDataBlockReply(bytes, n) (at most kMaxDataBlockBytes), buildRawReply(type, body)
//   for anything else (faults, odd frames). All carry their length in bytes 10..11.
//
// Building blocks: buildFrameHeader(type), buildCommandHeader(code), setFrameChecksum(frame),
// frameChecksumOk(frame); readDecimalField() reads a NUL-padded number field.
//
// A scanner keeps a partial frame across arrivals; create one per connection, or reset() it.
// The frame handler gets a copy of each frame and may act on the link at once; returning false
// discards the rest of that arrival (ScanStatus::Stopped).

#include "devicelink/wire/FrameScanner.h"
#include "devicelink/wire/Frames.h"
#include "devicelink/wire/Reply.h"
#include "devicelink/wire/Request.h"
