#pragma once

// The classic LZSS encoder design of 1989, written for the benchmarks as the
// baseline the project's encoder is measured against: a ring buffer of 4096
// bytes with 17 more mirrored behind it, one binary search tree per first
// byte over every string in the window (each node is a window position, its
// key the 18 bytes there), the longest match found while inserting, the
// oldest string deleted from its tree as the window moves, and a greedy
// parse: the longest match, else a literal.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brindle::bench {

class ClassicLzssEncoder {
 public:
  // One chunk as one LZSS stream, in the archive's format.
  std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> data);

 private:
  static constexpr int kN = 4096;       // window size
  static constexpr int kF = 18;         // longest match
  static constexpr int kThreshold = 2;  // a match must be longer than this
  static constexpr int kNil = kN;       // no node

  void InitTrees();
  void InsertNode(int r);
  void DeleteNode(int p);

  std::uint8_t ring_[kN + kF - 1];
  int left_[kN + 1];
  int right_[kN + 257];  // right_[kN + 1 + c] is the root of the tree for first byte c
  int parent_[kN + 1];
  int matchPosition_ = 0;
  int matchLength_ = 0;
};

}  // namespace brindle::bench
