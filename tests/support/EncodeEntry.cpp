/*
 * Encodes one entry by queueing it alone and flushing at once, since the callback must fill the
 * local result before it is returned.
 */
#include "support/EncodeEntry.h"

namespace brindle::testing {

EncodedEntry EncodeEntryData(const DataReader& read, std::int32_t type,
                             const EncodingOptions& options, const DataWriter& write) {
  EncodedEntry encoded;
  EntryEncodingQueue queue;
  queue.Add(read, type, options,
            {nullptr, write, [&](const EncodedEntry& entry) { encoded = entry; }});
  queue.Flush();
  return encoded;
}

}  // namespace brindle::testing
