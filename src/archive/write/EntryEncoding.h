#pragma once

// The stored form of a new entry's data, made as the data streams in: Type
// 32 stores the bytes as they are, Type 64 cuts them into chunks of a fixed
// decoded size, each LZSS-compressed or stored raw (EncodeChunks). The data
// is read a batch of chunks at a time (about 1 MiB), so an entry of any size
// costs the same memory. The chunks are compressed on worker threads while
// the calling thread reads the next batch, of the same entry or the next one,
// and writes the batches that are done, in order.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "archive/format/ChunkFormat.h"
#include "archive/lzss/encoder/LzssCompression.h"
#include "archive/write/ChunkEncoding.h"

namespace brindle {

// Reads up to count bytes into destination; 0 only at the end of the data.
using DataReader = std::function<std::size_t(std::uint8_t* destination, std::size_t count)>;
// Takes the stored bytes, in order.
using DataWriter = std::function<void(std::span<const std::uint8_t> bytes)>;

struct EncodingOptions {
  CompressionLevel level = CompressionLevel::Default;
  std::size_t chunkSize = 16384;  // decoded bytes per chunk, 1 to kMaxChunkSize
  unsigned jobs = 0;              // threads; 0: one per hardware thread
};

struct EncodedEntry {
  std::int32_t size = 0;        // the bytes read: the entry's Size
  std::int32_t storedSize = 0;  // the bytes written: its PackedSize
};

// Where the stored bytes of a queued entry go. The hooks are called on the
// thread that adds entries, during a later Add or Flush, in the order the
// entries were added.
struct EntryHooks {
  // Its turn has come: before its first stored byte (optional).
  std::function<void()> begin;
  // Its stored bytes, in order.
  DataWriter write;
  // After its last (optional).
  std::function<void(const EncodedEntry&)> end;
};

// Encodes entries one after another, each as an entry of type
// (EntryTypePlain or EntryTypeLzss), reading and
// writing on the calling thread while worker threads compress, so that the
// three overlap within an entry and from one entry to the next. At most
// about 3 MiB of data is under way at once. After a failure (thrown by Add
// or Flush), the queue can only be destroyed; what was not written is
// dropped.
class EntryEncodingQueue {
 public:
  EntryEncodingQueue();
  ~EntryEncodingQueue();
  EntryEncodingQueue(const EntryEncodingQueue&) = delete;
  EntryEncodingQueue& operator=(const EntryEncodingQueue&) = delete;

  // Reads all the data that read yields, now, as an entry of type, and
  // queues it; writes the entries queued before it whose turn has come, and
  // waits for some when too much is under way. Data of more than kMaxEntryBytes,
  // which no Size can state, fails (Failure).
  void Add(const DataReader& read, std::int32_t type, const EncodingOptions& options,
           EntryHooks hooks);
  // Writes every queued entry.
  void Flush();

 private:
  struct Entry;
  struct Buffers;
  struct Batch;
  // Writes the oldest batches as far as they are compressed, without waiting.
  void WriteFinished();
  // Room for a batch of capacity bytes: writes (waiting) what it must.
  void MakeRoom(std::size_t capacity);
  // Writes the oldest batch; with wait, waits for it to be compressed, else
  // writes it only if it is. Returns whether it was written.
  bool WriteOldest(bool wait);
  std::unique_ptr<Buffers> TakeBuffers();

  std::deque<std::unique_ptr<Batch>> batches_;
  std::vector<std::unique_ptr<Buffers>> spare_;
  std::size_t underWay_ = 0;  // bytes of data in batches not yet written
};

}  // namespace brindle
