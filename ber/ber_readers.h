#pragma once

// Readers of the binary encoding that are called from another source file.
//
// Contract of every reader here: the position is ctx->pos. On entry it is
// the first octet of the element's content (the caller has read and checked
// the element's header); length is that content's length, or mcBerIndefinite.
// On success the reader returns 1 with ctx->pos after the content (after the
// end-of-contents octets of the indefinite form). On failure it returns 0
// after exactly one report through mcReportError; the parse then stops.
// Records a reader takes from the pools are linked and counted before their
// content is read, so mcCPools::FreeMessage returns them after any result;
// where a reader gives records back at once on failure, it says so.
// A context identifier or termination identifier the record cannot hold
// as sent (it would read back as a wildcard or as untranslated) is
// refused.
//
// The class hint (uint32_t, 0 at the start of one request's descriptors or
// of one reply's audit result) is set from the packages and the SDP network
// types seen: 2 for al and tdmc, 4 for rtp and IN, 8 for atm and ATM; the
// last setting wins.

#include <cstdint>

#include "ber/ber_read.h"
#include "model/megaco_message.h"

// ---- message level: termination identifiers, errors, contexts -------------

// Context identifier: reads the element's header itself, which must be
// [expectedTag] primitive. 0xFFFFFFFE and 0xFFFFFFFF are stored as
// mcContextChoose and mcContextAll.
int mcBerReadContextId(mcTParseContext* ctx, int expectedTag, uint32_t* contextId);

// TerminationID (the content of a universal SEQUENCE): optional wildcard
// list and the identifier octets, translated through ctx->config. Octets of
// a length the layout does not translate give the untranslated identifier;
// octets without wildcards that the record would not give back as sent are
// refused ("Illegal TerminationId value").
int mcBerReadTerminationId(mcTParseContext* ctx, int32_t length, mcTterminationId* tid);

// TerminationIDList: the first capacity identifiers into ids (*count of
// them); further identifiers are passed over. Readers of a list that must
// hold one identifier refuse an empty one with mcBerMsgEmptyTerminationIdList.
inline constexpr const char* mcBerMsgEmptyTerminationIdList = "Empty TerminationIDList";
int mcBerReadTerminationIdList(mcTParseContext* ctx, int32_t length, mcTterminationId* ids,
                               uint32_t* count, int capacity);

// ErrorDescriptor: code (sets ctx->errorDescriptorSeen) and optional text.
int mcBerReadErrorDescriptor(mcTParseContext* ctx, int32_t length, mcTerrorDescriptor* desc);

// ActionRequest and ActionReply (the content of a universal SEQUENCE).
int mcBerReadActionRequest(mcTParseContext* ctx, int32_t length, mcTactionRequest* action);
int mcBerReadActionReply(mcTParseContext* ctx, int32_t length, mcTactionReply* reply);

// MId (the content of the element that holds the CHOICE).
int mcBerReadMId(mcTParseContext* ctx, int32_t length, mcTmId* mid);

// IP4Address: address and optional port (*portPresent 1 when given).
int mcBerReadIp4Address(mcTParseContext* ctx, int32_t length, uint32_t* ip4, uint32_t* portPresent,
                        uint16_t* port);

// DomainName: name into mid->text and optional port.
int mcBerReadDomainName(mcTParseContext* ctx, int32_t length, mcTmId* mid);

// ---- service change and audit ----------------------------------------------

int mcBerReadServiceChangeRequest(mcTParseContext* ctx, int32_t length, mcTserviceChangeRequest* request);
int mcBerReadServiceChangeReply(mcTParseContext* ctx, int32_t length, mcTserviceChangeReply* reply);

// AuditDescriptor: the audit token's items appended to audit. An empty
// content leaves the record as it was.
int mcBerReadAuditDescriptor(mcTParseContext* ctx, int32_t length, mcTauditDescriptor* audit);

// AuditReply (the content of the element that holds the CHOICE); the
// caller sets reply->auditKind.
int mcBerReadAuditReply(mcTParseContext* ctx, int32_t length, mcTauditReply* reply);

// TerminationAudit: the audit return parameters into list, records from
// pool 1; on failure every record of the list goes back and count is 0.
int mcBerReadTerminationAudit(mcTParseContext* ctx, int32_t length, mcTauditReturnList* list,
                              uint32_t* classHint);

int mcBerReadPackagesDescriptor(mcTParseContext* ctx, int32_t length, mcTpackagesDescriptor* packages);
int mcBerReadStatisticsDescriptor(mcTParseContext* ctx, int32_t length, mcTstatisticsDescriptor* statistics);

// ---- commands and descriptors ----------------------------------------------

// CommandRequest (the content of a universal SEQUENCE of the list).
int mcBerReadCommandRequest(mcTParseContext* ctx, int32_t length, mcTcommandRequest* command);

// One element of the command reply list: tag (0 to 7) chooses the reply
// and its kinds; the reader sets them.
int mcBerReadCommandReply(mcTParseContext* ctx, int tag, int32_t length, mcTcommandReplys* reply);

int mcBerReadMediaDescriptor(mcTParseContext* ctx, int32_t length, mcTmediaDescriptor* media,
                             uint32_t* classHint);
int mcBerReadModemDescriptor(mcTParseContext* ctx, int32_t length, mcTmodemDescriptor* modem);
int mcBerReadMuxDescriptor(mcTParseContext* ctx, int32_t length, mcTmuxDescriptor* mux);

// PropertyParm: name, value and relation.
int mcBerReadPropertyParm(mcTParseContext* ctx, int32_t length, mcTpropertyParm* property,
                          uint32_t* classHint);

// PkgdName (primitive content of four octets), looked up in the dictionary
// table of kind (0 events, 1 statistics, 2 signals, 3 properties, 4 no
// lookup); *valueType receives the item's value type (0 when none).
int mcBerReadPkgdName(mcTParseContext* ctx, int32_t length, int32_t kind, uint16_t* packageId,
                      uint16_t* itemId, uint32_t* valueType);

// Value (SEQUENCE OF octet strings) read as valueType.
int mcBerReadValue(mcTParseContext* ctx, int32_t length, uint32_t valueType, mcTparmValue* value);

// NonStandardData, read and not stored.
int mcBerReadNonStandardData(mcTParseContext* ctx, int32_t length);

// ---- events, signals and digit maps ----------------------------------------

// EventsDescriptor at level (0 events descriptor, 1 second events
// descriptor); the capacity is the record's.
int mcBerReadEventsDescriptor(mcTParseContext* ctx, int32_t length, int level, mcTeventsDescriptor* events);
int mcBerReadEventsDescriptor(mcTParseContext* ctx, int32_t length, int level, mcTauditEventsDescriptor* events);

int mcBerReadEventBufferDescriptor(mcTParseContext* ctx, int32_t length, mcTeventBufferDescriptor* buffer);
int mcBerReadEventBufferDescriptor(mcTParseContext* ctx, int32_t length, mcTauditEventBufferDescriptor* buffer);

int mcBerReadSignalsDescriptor(mcTParseContext* ctx, int32_t length, mcTsignalsDescriptor* signals);
int mcBerReadSignalsDescriptor(mcTParseContext* ctx, int32_t length, mcTauditSignalsDescriptor* signals);

int mcBerReadDigitMapDescriptor(mcTParseContext* ctx, int32_t length, mcTdigitMapDescriptor* digitMap);

int mcBerReadObservedEventsDescriptor(mcTParseContext* ctx, int32_t length,
                                      mcTobservedEventsDescriptor* observed);

// TimeNotation: the date and time digits as numbers.
int mcBerReadTimeNotation(mcTParseContext* ctx, int32_t length, uint32_t* date, uint32_t* time);

// ---- shared by the command, descriptor, event and signal readers ----------

// EventParameter or SigParameter (the content of a universal SEQUENCE): the
// name looked up among the parameters of the owner event (kind 0) or signal
// (kind 2), the value and its relation.
int mcBerReadParameter(mcTParseContext* ctx, int32_t length, uint16_t ownerPackage, uint16_t ownerItem,
                       int32_t kind, uint16_t* parmId, mcTparmValue* value);

// Relation of a value (extraInfo, the content of its element).
int mcBerReadRelation(mcTParseContext* ctx, int32_t length, mcTparmValue* value);

// Clears value for a value of valueType: relation equal, no integers, empty text.
void mcBerClearValue(mcTparmValue* value, uint32_t valueType);
