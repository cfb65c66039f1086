#pragma once

// Reader of the session descriptions inside Local and Remote descriptors.
//
// Every reader works on the caller's parse context: it reads from ctx->pos
// (a ...From form from the position it is given, as text/parser/readers.h
// describes), keeps ctx->line and ctx->lineStart up to date and returns 1 on
// success, or 0 after exactly one report through mcReportError. The input is
// only read, never written, and nothing is read past its terminating NUL. A
// line break (CR or LF), the end of the text (NUL) and "}" (the end of the
// descriptor content in the text encoding) all end an SDP line.
//
// prefixRead is 1 when the caller has already stepped over the line's
// two-character prefix ("v=", "c=", "m=", "a="), or hands over a bare value
// (the binary parser does); with 0 the reader demands the prefix itself.

#include <cstdint>

#include "model/sdp_record.h"
#include "codec/scanner.h"

// Descriptor content: the SDP lines after the opening brace of a Local or
// Remote descriptor, up to (not including) "}", "." at a line start or the
// end of the text. Fills up to two sessions and sets content->sessionCount;
// further sessions are read and dropped. Each session starts with its "v="
// line and takes its connection network type from ctx->networkType.
int mcSdpReadDescriptorContent(mcTParseContext* ctx, mcTsdpContent* content);
// Its position-passing form (text/parser/readers.h).
char* mcSdpReadDescriptorContentFrom(mcTParseContext* ctx, char* p, mcTsdpContent* content);

// "v=" value: up to four decimal digits into session->sdpVersion. In the
// compact binary variant (ctx->variant) it is the one byte at ctx->pos,
// taken as signed.
int mcSdpReadVersion(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead);

// "c=" value: network type, address type and address into connection.
int mcSdpReadConnection(mcTParseContext* ctx, mcTsdpConnection* connection, int prefixRead);

// "c=" value of a session into session->connection, which it replaces, with
// the connection bit of session->presence. Once the session has its media
// line, a connection under which that line would read in the other form
// (IN against ATM) is refused: "Media connection of another network".
int mcSdpReadSessionConnection(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead);

// The form a media line takes under networkType: mcSdpNetIN or mcSdpNetATM;
// for "-" and "$" the one of ctx->networkType, else mcSdpNetNone. TN, TDM
// and LOCAL give themselves (their media lines are skipped).
uint32_t mcSdpMediaLineNetwork(const mcTParseContext* ctx, uint32_t networkType);

// Whether a connection of networkType may replace the session's: always
// before the session has a media line, and afterwards while the media line
// keeps its form (mcSdpMediaLineNetwork) or has neither the IN nor the ATM
// form under both.
bool mcSdpKeepsMediaForm(const mcTParseContext* ctx, const mcTsdpSession* session, uint32_t networkType);

// "m=" value into session->media, in the IN or the ATM form chosen by
// session->connection.networkType (for "-" and "$" by ctx->networkType).
// Does not touch session->presence.
int mcSdpReadMediaLine(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead);

// "m=" value of a session: the media line as mcSdpReadMediaLine reads it,
// with the media bit of session->presence; once the session has one, an
// image media line ("image", its port, "udptl t38") into session->imagePort
// with the image bits. Any other second media line is refused: "Unsupported
// second media line".
int mcSdpReadSessionMedia(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead);

// A run of "a=" lines. With prefixRead 0 a line that does not begin with
// "a=" is left alone and the result is 1. Sets the attributes bit of
// session->presence unless the session has an image media line. With
// byteCount >= 0 (the binary parser, one attribute value of that length) the
// reader stops once it has read byteCount bytes; a negative byteCount means
// the list runs while "a=" lines follow.
//
// The binary parser hands each value in a copy followed by CR LF and a NUL,
// so that every reader finds its line end where the value ends.
int mcSdpReadAttributeList(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead,
                           int32_t byteCount = -1);

// The position-passing form of mcSdpReadAttributeList (text/parser/readers.h);
// p itself when a list that needs its prefix is not there.
char* mcSdpReadAttributeListFrom(mcTParseContext* ctx, char* p, mcTsdpSession* session,
                                 int prefixRead, int32_t byteCount = -1);

// Codec name of an rtpmap line ("PCMU", "X-G727-24-16", "G.729E", ...):
// sets *codec to its number, or to mcCodecNotRecognised, and skips the rest
// of the line. Never fails and never reports; the result is 1 when the
// name's first letter is one the codec table knows, else 0.
int mcSdpReadCodecName(mcTParseContext* ctx, uint32_t* codec);
