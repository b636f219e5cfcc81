#pragma once

// Threads that frame chunks (each one LZSS-compressed or stored, behind its
// header), kept for the life of the process. Work comes in batches: a run of
// data cut into chunks, each framed into its own slot of an output buffer.
// A batch can be handed over and left to the threads while its owner does
// something else (reads the next batch, writes the last), or finished on the
// owner's thread with the threads' help.
//
// Every chunk is an independent stream, so the bytes of a batch do not
// depend on which thread framed which chunk, nor on how many helped.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <list>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "archive/format/ChunkFormat.h"
#include "archive/lzss/encoder/CompressionLevel.h"

namespace brindle::lzss {

// The most bytes a chunk of size bytes takes framed: stored, in pieces of at
// most kMaxChunkPayload bytes with a header each (a compressed chunk is
// always smaller).
std::size_t MaxFramedSize(std::size_t size);

// One batch of chunks. The owner sets the fields up to workerLimit and keeps
// the batch (and its buffers) alive until ChunkWorkers::Finish or Withdraw
// has returned.
struct ChunkBatch {
  std::span<const std::uint8_t> data;
  std::size_t chunkSize = 0;  // 1 to kMaxChunkSize
  CompressionLevel level = CompressionLevel::Default;
  // Room for Chunks() slots of MaxFramedSize(chunkSize) bytes each.
  std::uint8_t* out = nullptr;
  // Threads that may frame this batch's chunks at once, its owner included
  // when it helps.
  std::size_t workerLimit = 1;

  std::size_t Chunks() const { return (data.size() + chunkSize - 1) / chunkSize; }
  // Moves the framed chunks together at the start of out, in order; returns
  // their size. Only once Finish has returned.
  std::size_t Compact();

 private:
  friend class ChunkWorkers;
  std::vector<std::size_t> framedSize_;
  std::exception_ptr failure_;
  std::size_t next_ = 0;     // the first chunk nobody has taken
  std::size_t done_ = 0;     // chunks framed, or given up after a failure
  std::size_t working_ = 0;  // the pool's threads framing one of its chunks now
  bool ownerHelps_ = false;
};

class ChunkWorkers {
 public:
  static ChunkWorkers& Shared();
  // One per hardware thread: what a job count of 0 stands for.
  static unsigned HardwareThreads();
  ~ChunkWorkers();
  ChunkWorkers(const ChunkWorkers&) = delete;
  ChunkWorkers& operator=(const ChunkWorkers&) = delete;

  // Queues batch; threads start on its chunks at once, after the batches
  // queued before it. With ownerHelps, one of its workerLimit places is kept
  // for the owner, who frames chunks in Finish. The pool gets threads for
  // the other places if it has too few (up to a bound).
  void Submit(ChunkBatch& batch, bool ownerHelps);
  // Returns when every chunk of batch is framed; the calling thread frames
  // chunks of it too when it was submitted with ownerHelps, or when the pool
  // has no thread at all. Rethrows what framing a chunk threw.
  void Finish(ChunkBatch& batch);
  // True when every chunk of batch is framed (Finish would not wait).
  bool Done(ChunkBatch& batch);
  // Takes batch back without finishing it: chunks not yet begun are given
  // up; returns when those under way are done.
  void Withdraw(ChunkBatch& batch);

 private:
  ChunkWorkers() = default;
  // The places of batch's limit that the pool's threads may take.
  static std::size_t PoolPlaces(const ChunkBatch& batch);
  void Serve();
  // The first queued batch with a chunk free to take, or nullptr.
  ChunkBatch* NextWork();
  // Frames one chunk of batch, taken under lock, which is let go meanwhile;
  // byPool: on one of the pool's threads.
  void FrameOne(ChunkBatch& batch, std::unique_lock<std::mutex>& lock, bool byPool);

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::list<ChunkBatch*> queue_;
  std::vector<std::thread> threads_;
  bool quit_ = false;
};

}  // namespace brindle::lzss
