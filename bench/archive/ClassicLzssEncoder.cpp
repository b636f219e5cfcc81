/*
 * Compresses a block into LZSS groups, each a flag byte followed by up to eight literals or
 * two-byte matches. Encode slides a ring-buffer window over the input: for each byte consumed,
 * DeleteNode unlinks the position leaving the window and InsertNode links the next one, leaving
 * its longest match in shared fields. InitTrees must come first, as links from an earlier call
 * would otherwise survive.
 */
#include "ClassicLzssEncoder.h"

#include <cstring>

namespace brindle::bench {

// Child links need no reset here, since InsertNode clears a node's own before linking it.
void ClassicLzssEncoder::InitTrees() {
  for (int i = kN + 1; i <= kN + 256; ++i) right_[i] = kNil;
  for (int i = 0; i < kN; ++i) parent_[i] = kNil;
}

// Inserts the string at r into its tree and leaves the longest match in the
// tree in matchPosition_ and matchLength_. A string equal to r over all kF
// bytes is replaced by r (the older one is no use any more).
void ClassicLzssEncoder::InsertNode(int r) {
  const std::uint8_t* key = &ring_[r];
  int p = kN + 1 + key[0];
  // Forces the first step to the right, because a tree's root hangs from a right_ slot that has no
  // left_ counterpart.
  int cmp = 1;
  right_[r] = left_[r] = kNil;
  matchLength_ = 0;
  while (true) {
    if (cmp >= 0) {
      if (right_[p] == kNil) {
        right_[p] = r;
        parent_[r] = p;
        return;
      }
      p = right_[p];
    } else {
      if (left_[p] == kNil) {
        left_[p] = r;
        parent_[r] = p;
        return;
      }
      p = left_[p];
    }
    int i = 1;
    for (; i < kF; ++i) {
      cmp = key[i] - ring_[p + i];
      if (cmp != 0) break;
    }
    if (i > matchLength_) {
      matchPosition_ = p;
      matchLength_ = i;
      if (i >= kF) break;
    }
  }
  parent_[r] = parent_[p];
  left_[r] = left_[p];
  right_[r] = right_[p];
  parent_[left_[p]] = r;
  parent_[right_[p]] = r;
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = r;
  } else {
    left_[parent_[p]] = r;
  }
  parent_[p] = kNil;
}

void ClassicLzssEncoder::DeleteNode(int p) {
  if (parent_[p] == kNil) return;  // not in a tree
  int q;
  if (right_[p] == kNil) {
    q = left_[p];
  } else if (left_[p] == kNil) {
    q = right_[p];
  } else {
    // With two children, the rightmost node of the left subtree takes p's place, which keeps the
    // key order.
    q = left_[p];
    if (right_[q] != kNil) {
      do {
        q = right_[q];
      } while (right_[q] != kNil);
      right_[parent_[q]] = left_[q];
      parent_[left_[q]] = parent_[q];
      left_[q] = left_[p];
      parent_[left_[p]] = q;
    }
    right_[q] = right_[p];
    parent_[right_[p]] = q;
  }
  parent_[q] = parent_[p];
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = q;
  } else {
    left_[parent_[p]] = q;
  }
  parent_[p] = kNil;
}

std::vector<std::uint8_t> ClassicLzssEncoder::Encode(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  std::size_t in = 0;
  InitTrees();
  std::uint8_t group[17];
  group[0] = 0;
  int groupLength = 1;
  std::uint8_t mask = 1;
  int s = 0;
  int r = kN - kF;
  std::memset(ring_, ' ', sizeof ring_);
  int length = 0;
  for (; length < kF && in < data.size(); ++length) ring_[r + length] = data[in++];
  if (length == 0) return out;
  // The kF strings before r are all spaces, as far as a match can reach.
  for (int i = 1; i <= kF; ++i) InsertNode(r - i);
  InsertNode(r);
  do {
    // Near the end of the input, a match can run into stale ring bytes past the lookahead.
    if (matchLength_ > length) matchLength_ = length;
    if (matchLength_ <= kThreshold) {
      matchLength_ = 1;
      group[0] |= mask;
      group[groupLength++] = ring_[r];
    } else {
      group[groupLength++] = static_cast<std::uint8_t>(matchPosition_);
      // Position 0xABC with length 10 gives the bytes 0xBC and 0xA7.
      group[groupLength++] = static_cast<std::uint8_t>((matchPosition_ >> 4 & 0xF0) |
                                                       (matchLength_ - (kThreshold + 1)));
    }
    // The eighth shift overflows the byte to 0, so the group is full.
    if ((mask <<= 1) == 0) {
      out.insert(out.end(), group, group + groupLength);
      group[0] = 0;
      groupLength = 1;
      mask = 1;
    }
    int lastMatchLength = matchLength_;
    int i = 0;
    for (; i < lastMatchLength && in < data.size(); ++i) {
      std::uint8_t c = data[in++];
      DeleteNode(s);
      ring_[s] = c;
      // Mirrors the first 17 bytes past the end so string comparisons needn't wrap.
      if (s < kF - 1) ring_[s + kN] = c;
      s = (s + 1) & (kN - 1);
      r = (r + 1) & (kN - 1);
      InsertNode(r);
    }
    // With the input used up, the window still advances while the lookahead shrinks.
    while (i++ < lastMatchLength) {
      DeleteNode(s);
      s = (s + 1) & (kN - 1);
      r = (r + 1) & (kN - 1);
      if (--length) InsertNode(r);
    }
  } while (length > 0);
  if (groupLength > 1) out.insert(out.end(), group, group + groupLength);
  return out;
}

}  // namespace brindle::bench
