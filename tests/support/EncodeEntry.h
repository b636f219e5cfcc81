#pragma once

// One entry's data encoded on its own, through the core's queue, for tests
// of the encoding.

#include <cstdint>

#include "archive/write/EntryEncoding.h"

namespace brindle::testing {

// Encodes the data that read yields as an entry of type (EntryTypePlain or
// EntryTypeLzss), as EntryEncodingQueue does with an entry queued alone, and
// hands the stored bytes to write.
EncodedEntry EncodeEntryData(const DataReader& read, std::int32_t type,
                             const EncodingOptions& options, const DataWriter& write);

}  // namespace brindle::testing
