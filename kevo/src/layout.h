// The solver's own layout: this node's block of the lattice, the numbering of
// each checkerboard, and per output parity the neighbour table with its face
// lists and declared face messages.
//
// A fermion half (one parity) holds, per site in checkerboard order, the
// fifth dimension in chunks of kLanes slices: [chunk][24 reals][kLanes], the
// 24 reals being (spin, colour, real/imaginary) with spin outermost. Slices
// beyond Ls pad the last chunk and are kept zero. A half spinor (the face
// messages) is the same with 12 reals: spins 0 and 1 of the projection.
#pragma once

#include <sorv.h>

#include <cstddef>
#include <cstdint>

namespace kevo {

class Memory;

constexpr int kLanes = 8;
constexpr int kSpinorReals = 24;
constexpr int kHalfReals = 12;
constexpr int kLinkReals = 18;
constexpr int kFaces = 8; // f = 2 mu + side; side 0 the lower face (x - mu), 1 the upper (x + mu)
constexpr int kMaxBuffers = 16;

struct Geometry {
  int lattice[5] = {}; // global extents of directions 0..3, then Ls
  int network[4] = {}; // nodes along each direction
  int coord[4] = {};   // this node's place
  int lo[4] = {}, hi[4] = {}, ext[4] = {};
  std::size_t volume = 0;
  int ls = 0;
  std::size_t chunks = 0; // of kLanes slices
  std::size_t sites[2] = {}; // per parity
  // Per local lexicographic index: parity and checkerboard index.
  unsigned char* parity = nullptr;
  std::size_t* checkerboard = nullptr;

  bool split(int mu) const { return network[mu] > 1; }
  std::size_t spinorStride() const { return chunks * kSpinorReals * kLanes; } // reals per site
  std::size_t halfStride() const { return chunks * kHalfReals * kLanes; }
  std::size_t lex(const int x[4]) const {
    return static_cast<std::size_t>(x[0] - lo[0]) +
           static_cast<std::size_t>(ext[0]) *
               (static_cast<std::size_t>(x[1] - lo[1]) +
                static_cast<std::size_t>(ext[1]) *
                    (static_cast<std::size_t>(x[2] - lo[2]) +
                     static_cast<std::size_t>(ext[2]) * static_cast<std::size_t>(x[3] - lo[3])));
  }
};

// Bounds of node c of n along a direction of extent l: the first l mod n
// nodes hold one site more.
void blockBounds(int l, int n, int c, int& lo, int& hi);

// Checkerboard index of every site of a block with the given lower bounds and
// extents: sites of each parity numbered 0, 1, .. in lexicographic order.
// counts receives the number of sites of each parity.
void numberCheckerboards(const int lo[4], const int ext[4], unsigned char* parity, std::size_t* checkerboard,
                         std::size_t counts[2]);

struct SiteEntry {
  // Per face: checkerboard index of the neighbour in the input half, or, when
  // the face bit is set, its position in the face's receive buffer.
  std::size_t neighbour[kFaces];
  unsigned faces; // bit f: the neighbour of face f is on another node
};

struct MessageBuffer {
  std::size_t sites = 0;
  Sorv_mem_t* memory = nullptr;
  void* address = nullptr;
  Sorv_msgmem_t* declaration = nullptr;
};

// Hopping into the output sites of one parity from inputs of the other.
struct Table {
  int parity = 0;
  std::size_t sites = 0;
  SiteEntry* entry = nullptr;           // per output site
  std::size_t* inside = nullptr;        // output sites with every neighbour on this node
  std::size_t insideCount = 0;
  std::size_t* border = nullptr;        // the others
  std::size_t borderCount = 0;
  std::size_t sendCount[kFaces] = {};   // input sites projected for face f's message
  std::size_t receiveCount[kFaces] = {};
  std::size_t* sendList[kFaces] = {};   // their checkerboard indices, in message order
  void* sendPart[kFaces] = {};          // start of face f's part of a send buffer
  void* receivePart[kFaces] = {};
  MessageBuffer buffer[kMaxBuffers];
  int bufferCount = 0;
  unsigned faceMask = 0;
  Sorv_msghandle_t* exchange = nullptr;
};

// Fills geometry from the lattice and the declared node grid. Returns false
// with a reason when the block cannot be held.
enum class GeometryStatus { ok, noTopology, badLattice, thinSplit };
GeometryStatus planGeometry(const int lattice[5], Geometry& g, int& badDirection);

// Numbering, site entries and face lists of both tables; false when memory
// runs out.
bool buildTables(const Geometry& g, Memory& mem, Table tables[2]);

// Declares the face messages of one table: halfBytes bytes per site of a
// message. Collective in effect (matching declarations on every node).
bool buildBuffers(const Geometry& g, Table& t, std::size_t halfBytes);

// Frees what buildTables and buildBuffers made.
void freeTable(Memory& mem, Table& t);

} // namespace kevo
