#pragma once

// Capacities of the binary encoding that are smaller than the record's
// arrays. The reader refuses an element past them and the writer a record
// that holds more, so that nothing the writer writes is refused by the reader.

// Topology triplets in one context request (the record holds 6).
constexpr int mcBerMaxTopologyTriplets = 5;
