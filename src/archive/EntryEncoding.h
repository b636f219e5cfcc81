#pragma once

// The stored form of a new entry's data, made as the data streams in: Type
// 32 stores the bytes as they are, Type 64 cuts them into chunks of a fixed
// decoded size, each LZSS-compressed or stored raw (EncodeChunks). The data
// is read a batch of chunks at a time (about 4 MiB), so an entry of any size
// costs the same memory, and the chunks of a batch are compressed on several
// threads at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "archive/LzssCompression.h"

namespace brindle {

// Reads up to count bytes into destination; 0 only at the end of the data.
using DataReader = std::function<std::size_t(std::uint8_t* destination, std::size_t count)>;
// Takes the stored bytes, in order.
using DataWriter = std::function<void(std::span<const std::uint8_t> bytes)>;

struct EncodingOptions {
  CompressionLevel level = CompressionLevel::Default;
  std::size_t chunkSize = 16384;  // decoded bytes per chunk, 1 to kMaxChunkDecoded
  unsigned jobs = 0;              // threads; 0: one per hardware thread
};

struct EncodedEntry {
  std::int32_t size = 0;        // the bytes read: the entry's Size
  std::int32_t storedSize = 0;  // the bytes written: its PackedSize
};

// Encodes the data that read yields as an entry of type (EntryTypePlain or
// EntryTypeLzss) and hands the stored bytes to write. Data of more than
// 2 GiB - 1 bytes, which no Size can state, fails (Failure).
EncodedEntry EncodeEntryData(const DataReader& read, std::int32_t type,
                             const EncodingOptions& options, const DataWriter& write);

}  // namespace brindle
