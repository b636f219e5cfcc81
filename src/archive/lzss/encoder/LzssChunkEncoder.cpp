#include "archive/lzss/encoder/LzssChunkEncoder.h"

#include "archive/lzss/encoder/LzssStreamWriter.h"

// Each level's parse is in a file of its own: LzssGreedyParse.cpp (Fast),
// LzssLazyParse.cpp and, for chunks of few
// distinct bytes, LzssNearOptimalParse.cpp (Default), LzssOptimalParse.cpp (Best); their figures
// are in LzssLevels.h.

namespace brindle::lzss {

ChunkEncoder& ThreadEncoder() {
  thread_local ChunkEncoder encoder;
  return encoder;
}

ChunkEncoder::ChunkEncoder() = default;
ChunkEncoder::~ChunkEncoder() = default;

std::span<const std::uint8_t> ChunkEncoder::Compress(std::span<const std::uint8_t> chunk,
                                                     CompressionLevel level) {
  buffer_.Load(chunk);
  std::uint8_t* out = stream_.Room(StreamWriter::MaxSize(chunk.size()));
  switch (level) {
    case CompressionLevel::Fast:
      return {out, ParseGreedy(out)};
    case CompressionLevel::Default:
      return {out, ParseLazy(out)};
    case CompressionLevel::Best:
      return {out, ParseOptimal(out)};
  }
  return {};
}

}  // namespace brindle::lzss
