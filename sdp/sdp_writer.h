#pragma once

// Writer of session descriptions: turns mcTsdpSession records back into SDP
// text at the write position of an output context. All output goes through
// the context's size-limited placing step; SDP lines end with CR LF.
//
// Every writer returns 1 on success. On failure it returns 0 with one quoted
// message in the context's error text and the error code set (534 when the
// output limit is exceeded, 1 for an illegal value); the caller stops there.
// The records are only read.

#include "model/sdp_record.h"

struct mcTSynthContext;

// Every session of a Local or Remote descriptor, in order, with nothing
// between them. A sessionCount of zero or less (taken as signed) writes
// nothing; one above mcSdpMaxSessions fails with "Too many SDP sessions".
int mcWriteSdpContent(mcTSynthContext* ctx, const mcTsdpContent* content);

// One session description: CR LF, then every line or group whose presence
// bit is set, in the fixed order v, o, s, c, t, m, a, m=image, T.38 a=,
// PacketCable a=. Stores a NUL (not counted) at the write position at the end.
// A session without its "v=" line, or with a negative version, is refused.
int mcWriteSdpSession(mcTSynthContext* ctx, const mcTsdpSession* session);

// Line writers. With withLine 1 the line prefix ("v=", "c=", "m=", "a=") is
// written before the value and CR LF after it; with 0 only the value is
// written, which is the form the binary encoder puts into its properties.

// "v=" line. In the compact binary variant the version is one raw octet.
int mcWriteSdpVersion(mcTSynthContext* ctx, const mcTsdpSession* session, int withLine);

// "c=" line: network type, address type and address.
int mcWriteSdpConnection(mcTSynthContext* ctx, const mcTsdpConnection* connection,
                         int withLine);

// "m=" line of the session's media, read by the connection's network type.
// With withLine 1 the rtpmap/atmmap and fmtp lines of its payloads follow.
int mcWriteSdpMedia(mcTSynthContext* ctx, const mcTsdpSession* session, int withLine);

// One generic "a=" attribute.
int mcWriteSdpAttribute(mcTSynthContext* ctx, const mcTsdpAttribute* attribute, int withLine);
