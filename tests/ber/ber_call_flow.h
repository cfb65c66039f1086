#pragma once

// Messages of the call flow in examples/ in the binary encoding, built as
// element trees: a service change and its reply, a modify with local
// control, Local SDP and an events descriptor, a notify and its reply, an
// add of "$" with two SDP groups and the add reply with its audit return.
// Package and item names take their binary identifiers from the dictionary,
// so mcParseUtilsInit must have run.

#include <string>
#include <vector>

#include "config/dictionary.h"
#include "support/ber_tree.h"

namespace bertest {

using namespace bertree;

// Four-octet PkgdName of package/item in the dictionary table of kind.
inline Octets pkgdName(const char* package, const char* item, int32_t kind) {
    uint16_t pkg = 0, id = 0, binary = 0;
    mcFindPackageByName(package, static_cast<int>(std::char_traits<char>::length(package)), &pkg);
    mcFindItemByName(pkg, item, static_cast<int>(std::char_traits<char>::length(item)), kind, &id);
    mcItemBinaryId(pkg, id, kind, &binary);
    const uint16_t pkgBinary = mcPackageBinaryId(pkg);
    return {uint8_t(pkgBinary >> 8), uint8_t(pkgBinary), uint8_t(binary >> 8), uint8_t(binary)};
}

constexpr int32_t kEventKind = 0, kPropertyKind = 3;

inline Node callFlowMId(uint32_t address, int port) {
    std::vector<Node> parts = {prim(ctx(0), {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                                             uint8_t(address)})};
    if (port >= 0) parts.push_back(integer(ctx(1), static_cast<uint32_t>(port)));
    return seq(ctx(1), {seq(ctx(0), parts)});
}
constexpr uint32_t kMg1 = 0x7C7C7CDE;  // 124.124.124.222
constexpr uint32_t kMgc = 0x7B7B7B04;  // 123.123.123.4

inline Node callFlowMessage(uint32_t mid, int port, Node transaction) {
    return seq(universal(16), {seq(ctx(1), {integer(ctx(0), 1), callFlowMId(mid, port),
                                            seq(ctx(2), {seq(ctx(1), {std::move(transaction)})})})});
}

// TerminationIDList of one identifier (group A, field 0 and last field).
inline Node termList(uint8_t field, uint16_t last) {
    return seq(ctx(0), {seq(universal(16), {prim(ctx(1), {0, field, uint8_t(last >> 8), uint8_t(last)})})});
}
inline Node rootList() { return seq(ctx(0), {seq(universal(16), {prim(ctx(1), Octets(8, 0xFF))})}); }
inline Node chooseList() {
    return seq(ctx(0), {seq(universal(16), {seq(ctx(0), {prim(universal(4), {0x40 | 31})}), prim(ctx(1), {0, 0, 0, 0})})});
}

inline Node commandRequest(int tag, std::vector<Node> body) {
    return seq(universal(16), {seq(ctx(0), {seq(ctx(tag), std::move(body))})});
}
inline Node request(uint32_t id, uint32_t contextId, std::vector<Node> commands) {
    return seq(ctx(0), {integer(ctx(0), id), seq(ctx(1), {seq(universal(16), {integer(ctx(0), contextId),
                                                                              seq(ctx(3), std::move(commands))})})});
}
inline Node reply(uint32_t id, uint32_t contextId, std::vector<Node> replies) {
    return seq(ctx(2), {integer(ctx(0), id),
                        seq(ctx(2), {seq(ctx(1), {seq(universal(16), {integer(ctx(0), contextId),
                                                                      seq(ctx(3), std::move(replies))})})})});
}

// An SDP property of a property group: its number and the line's value.
inline Node sdpProperty(uint16_t number, const std::string& value) {
    return seq(universal(16), {prim(ctx(0), {0, 0, uint8_t(number >> 8), uint8_t(number)}),
                               seq(ctx(1), {text(universal(4), value)})});
}
inline Node sdpGroup(std::vector<std::pair<uint16_t, std::string>> lines) {
    std::vector<Node> props;
    for (auto& [number, value] : lines) props.push_back(sdpProperty(number, value));
    return seq(universal(16), std::move(props));
}
constexpr uint16_t kSdpV = 0xB001, kSdpC = 0xB008, kSdpM = 0xB00F, kSdpA = 0xB00C;

inline Node propertyParm(const char* package, const char* item, const std::string& value) {
    return seq(universal(16), {prim(ctx(0), pkgdName(package, item, kPropertyKind)), seq(ctx(1), {text(universal(4), value)})});
}

// 01: ServiceChange = ROOT {Method=Restart, ServiceChangeAddress=55555, Profile=ResGW/1}
inline Node serviceChange9998() {
    return callFlowMessage(kMg1, -1,
                           request(9998, 0, {commandRequest(7, {rootList(), seq(ctx(1), {integer(ctx(0), 3),
                                                                                          seq(ctx(1), {integer(ctx(0), 55555)}),
                                                                                          seq(ctx(3), {prim(ctx(0), {0, 1}), integer(ctx(1), 1)})})})}));
}

// 02: the reply, with the controller's port.
inline Node serviceChangeReply9998() {
    const Node result = seq(ctx(1), {seq(ctx(1), {seq(ctx(1), {integer(ctx(0), 55555)})})});
    return callFlowMessage(kMgc, 55555, reply(9998, 0, {seq(ctx(7), {rootList(), result})}));
}

// 03: Modify = A4444 {Media {Stream 1 {LocalControl, Local}}, Events = 2222 {al/of}}
inline Node modify9999() {
    const Node localControl = seq(ctx(0), {integer(ctx(0), 2), seq(ctx(3), {propertyParm("tdmc", "gain", "2")})});
    const Node local = seq(ctx(1), {seq(ctx(0), {sdpGroup({{kSdpV, "0"}, {kSdpC, "IN IP4 $"}, {kSdpM, "audio $ RTP/AVP 0"}})})});
    const Node media = seq(ctx(0), {seq(ctx(1), {seq(ctx(1), {seq(universal(16), {integer(ctx(0), 1),
                                                                                  seq(ctx(1), {localControl, local})})})})});
    const Node events = seq(ctx(3), {integer(ctx(0), 2222),
                                      seq(ctx(1), {seq(universal(16), {prim(ctx(0), pkgdName("al", "of", kEventKind))})})});
    return callFlowMessage(kMgc, 55555, request(9999, 0, {commandRequest(2, {termList(1, 4444), seq(ctx(1), {media, events})})}));
}

// 05: Notify = A4444 {ObservedEvents = 2222 {19990729T22000000:al/of}}
inline Node notify10000() {
    const Node observed = seq(universal(16), {prim(ctx(0), pkgdName("al", "of", kEventKind)), seq(ctx(2), {}),
                                              seq(ctx(3), {text(ctx(0), "19990729"), text(ctx(1), "22000000")})});
    return callFlowMessage(kMg1, 55555,
                           request(10000, 0, {commandRequest(6, {termList(1, 4444),
                                                                 seq(ctx(1), {integer(ctx(0), 2222), seq(ctx(1), {observed})})})}));
}

// 06: the notify reply.
inline Node notifyReply10000() {
    return callFlowMessage(kMgc, 55555, reply(10000, 0, {seq(ctx(6), {termList(1, 4444)})}));
}

// 11: Add = A4444, Add = $ {Media {Stream 1 {LocalControl {Mode = ReceiveOnly}, Local {two groups}}}}
inline Node add10003() {
    const Node localControl = seq(ctx(0), {integer(ctx(0), 1)});
    const Node local = seq(ctx(1), {seq(ctx(0), {sdpGroup({{kSdpV, "0"}, {kSdpC, "IN IP4 $"}, {kSdpM, "audio $ RTP/AVP 4"},
                                                           {kSdpA, "ptime:30"}}),
                                                 sdpGroup({{kSdpV, "0"}, {kSdpC, "IN IP4 $"}, {kSdpM, "audio $ RTP/AVP 0"}})})});
    const Node media = seq(ctx(0), {seq(ctx(1), {seq(ctx(0), {localControl, local})})});
    return callFlowMessage(kMgc, 55555,
                           request(10003, 0xFFFFFFFEu,
                                   {commandRequest(0, {termList(1, 4444)}),
                                    commandRequest(0, {chooseList(), seq(ctx(1), {media})})}));
}

// 12: the add reply, the second with the Local SDP it chose as its audit return.
inline Node addReply10003() {
    const Node local = seq(ctx(1), {seq(ctx(0), {sdpGroup({{kSdpV, "0"}, {kSdpC, "IN IP4 124.124.124.222"},
                                                           {kSdpM, "audio 2222 RTP/AVP 4"}, {kSdpA, "ptime:30"},
                                                           {kSdpA, "recvonly"}})})});
    const Node media = seq(ctx(1), {seq(ctx(1), {seq(ctx(0), {local})})});
    return callFlowMessage(kMg1, 55555,
                           reply(10003, 2000, {seq(ctx(0), {termList(1, 4444)}),
                                               seq(ctx(0), {termList(1, 4445), seq(ctx(1), {media})})}));
}

inline std::vector<Node> callFlow() {
    return {serviceChange9998(), serviceChangeReply9998(), modify9999(), notify10000(), notifyReply10000(),
            add10003(),          addReply10003()};
}

}  // namespace bertest
