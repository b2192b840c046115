/*
 * Moves field data between the nodes' memory and record files, site by site or as one global
 * datum, using the caller's get and put functions. Output goes from get to file order, then
 * checksum, then write; input is read, summed while still in file order, turned to host order and
 * given to put. Whole-record transfers loop over a site list, while an opened record takes one
 * site per call through a handle that keeps its error and byte count until it is closed. Sites
 * whose owner is not the I/O node are routed between the two, so the nodes must make the same
 * calls with the same ranks in the same order.
 */
#include "dml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Counts the datum the caller has just put in slot in_buffer and returns the slot for the next
// one. The buffer is written out when it is full or when isite is the last site. With capacity 4
// and n 6, the writes come after site 3 (4 data) and after site 5 (2 data), so no separate flush
// at the end is needed.
uint64_t DML_write_buf_next(LRL_RecordWriter* lrl_record_out, size_t size, char* buf, uint64_t in_buffer,
                            uint64_t capacity, uint64_t isite, uint64_t n, uint64_t* nbytes, const char* myname,
                            int this_node, int* err)
{
  *err = 0;
  ++in_buffer;
  // The test is for equality, so a caller that adds several data at once must stop exactly at the
  // capacity and not step over it.
  if (in_buffer == capacity || isite == n - 1) {
    const uint64_t want = in_buffer * size;
    const uint64_t got = LRL_write_bytes(lrl_record_out, buf, want);
    *nbytes += got;
    if (got != want) {
      std::printf("%s(%d) write error\n", myname, this_node);
      *err = -1;
    }
    // Every slot is filled again before the next write: no clearing pass.
    in_buffer = 0;
  }
  return in_buffer;
}

// Writes the one datum in buf at its own place, rank * size bytes into the record, so sites may
// come in any order. The unnamed parameters only keep the argument list like that of
// DML_write_buf_next. It returns 0, as the slot is free again.
uint64_t DML_seek_write_buf(LRL_RecordWriter* lrl_record_out, uint32_t rank, size_t size, char* buf,
                            uint64_t /*in_buffer*/, uint64_t /*capacity*/, uint64_t /*isite*/, uint64_t /*n*/,
                            uint64_t* nbytes, const char* myname, int this_node, int* err)
{
  *err = 0;
  // Widened before multiplying: rank 50000000 with 288 bytes per site gives 14400000000, which 32
  // bits cannot hold.
  const uint64_t offset = static_cast<uint64_t>(rank) * size;
  if (LRL_seek_write_record(lrl_record_out, static_cast<off_t>(offset)) != 0) {
    *err = -1;
    return 0;
  }
  const uint64_t got = LRL_write_bytes(lrl_record_out, buf, size);
  *nbytes += got;
  if (got != size) {
    std::printf("%s(%d) write error\n", myname, this_node);
    *err = -1;
  }
  // The caller's datum is gone after this call, so whatever needs its bytes, such as the checksum,
  // has to run first.
  std::memset(buf, 0, size);
  return 0;
}

// Refills the buffer only once all its data have been used, that is when *extract has caught up
// with in_buffer; otherwise it returns at once. With capacity 4 and n 10, the loads at sites 0, 4
// and 8 bring 4, 4 and 2 data. The caller takes the datum at slot *extract and advances *extract
// itself.
uint64_t DML_read_buf_next(LRL_RecordReader* lrl_record_in, size_t size, char* buf, uint64_t* extract,
                           uint64_t in_buffer, uint64_t capacity, uint64_t isite, uint64_t n, uint64_t* nbytes,
                           const char* myname, int this_node, int* err)
{
  *err = 0;
  if (*extract != in_buffer) return in_buffer;
  // Past the last site the count is 0 rather than a wrapped unsigned difference, so nothing is
  // asked for.
  uint64_t k = isite < n ? n - isite : 0;
  if (k > capacity) k = capacity;
  const uint64_t want = k * size;
  const uint64_t got = LRL_read_bytes(lrl_record_in, buf, want);
  *nbytes += got;
  if (got != want) {
    std::printf("%s(%d) read error\n", myname, this_node);
    *err = -1;
  }
  *extract = 0;
  return k;
}

// The read counterpart for one datum at a time, taken from rank * size bytes into the record. It
// returns 1 after a read, so the caller's step of *extract from 0 to 1 makes the next call read
// again.
uint64_t DML_seek_read_buf(LRL_RecordReader* lrl_record_in, uint32_t rank, size_t size, char* buf,
                           uint64_t* extract, uint64_t in_buffer, uint64_t /*capacity*/, uint64_t isite, uint64_t n,
                           uint64_t* nbytes, const char* myname, int this_node, int* err)
{
  *err = 0;
  // A fresh caller passes 0 for both values, which counts as a used-up buffer and forces a read.
  if (*extract != in_buffer) return in_buffer;
  *extract = 0;
  if (isite >= n) return 0;
  const uint64_t offset = static_cast<uint64_t>(rank) * size;
  if (LRL_seek_read_record(lrl_record_in, static_cast<off_t>(offset)) != 0) {
    *err = -1;
    return 0;
  }
  const uint64_t got = LRL_read_bytes(lrl_record_in, buf, size);
  *nbytes += got;
  if (got != size) {
    std::printf("%s(%d) read error\n", myname, this_node);
    *err = -1;
  }
  return 1;
}

namespace {

// Reversing the bytes of each word twice restores them, so the same call also turns data just read
// back into host order. Big-endian hosts need no change, as the file's words are big-endian.
void to_file_order(char* datum, size_t size, int word_size)
{
  if (!DML_big_endian()) DML_byterevn(datum, size, word_size);
}

// k consecutive data of size bytes each: one reversal over all of them
// when the words do not straddle data, else datum by datum (a trailing
// partial word of each datum stays as it is).
void run_to_file_order(char* first, uint64_t k, size_t size, int word_size)
{
  if (DML_big_endian()) return;
  // With 12-byte data of 4-byte words, three sites are one reversal over 36 bytes. With 6-byte
  // data that would join the last 2 bytes of one datum to the first 2 of the next, so such data
  // take the loop below, as does a word size of 0.
  if (word_size > 0 && size % static_cast<size_t>(word_size) == 0) {
    DML_byterevn(first, static_cast<size_t>(k) * size, word_size);
    return;
  }
  for (uint64_t j = 0; j < k; ++j) DML_byterevn(first + j * size, size, word_size);
}

// Read data: summed in the file's byte order, then turned to the host's.
void run_checksum_to_host_order(DML_Checksum* checksum, const uint32_t* ranks, char* first, uint64_t k, size_t size,
                                int word_size)
{
  if (DML_big_endian())
    DML_checksum_accum_run(checksum, ranks, first, k, size);
  else
    DML_checksum_accum_run_byterevn(checksum, ranks, first, k, size, word_size);
}

// Sites per piece of a run, so that each piece is fetched, reversed and
// summed while it is still in the first-level cache.
uint64_t piece_sites(size_t size)
{
  constexpr size_t piece_bytes = 16384;
  // For 192-byte sites this gives 85 sites per piece. The result is at least 1 even for huge
  // sites, and a size of 0 does not divide by zero; callers step their loops by it, so a 0 here
  // would never end.
  return size >= piece_bytes ? 1 : piece_bytes / (size > 0 ? size : 1);
}

} // namespace

namespace {

// The rank at position i of the site loop, either looked up in an explicit list or counted up from
// the first rank.
uint32_t rank_at(const DML_SiteList* sites, uint64_t i)
{
  return sites->use_list ? sites->list[i] : sites->first + static_cast<uint32_t>(i);
}

// The coordinates of the ranks a site loop visits. Consecutive ranks, the
// common case, step by carrying instead of dividing per dimension.
struct LexWalk {
  LexWalk(const DML_Layout* layout, int* coords) : latdim(layout->latdim), latsize(layout->latsize), c(coords) {}
  // Returns the coordinates of rank r in the shared array c, which the next call overwrites.
  // Asking for the same rank again costs nothing. The callers rely on that: they look up the first
  // site of a run for its owner, and owner_run then visits that site once more.
  const int* to(uint32_t r)
  {
    // The valid flag keeps the initial rank 0 from being taken for a position already worked out,
    // since c holds no coordinates before the first call.
    if (valid && r == rank + 1) {
      int dim = 0;
      DML_lex_next(&dim, c, latdim, latsize);
    } else if (!valid || r != rank) {
      DML_lex_coords(c, latdim, latsize, r);
    }
    rank = r;
    valid = true;
    return c;
  }
  int latdim;
  const int* latsize;
  int* c;
  uint32_t rank = 0;
  bool valid = false;
};

// The sites from position i on that one owner sends or receives as one
// message, or that the I/O node handles as one run of its own: consecutive
// sites of that owner, within the I/O node's current buffer load. Every
// node of the partition finds the same run, so that the owner, the I/O node
// and any hop agree on each message. Fills the ranks and the owner's node
// indices; returns the count.
uint64_t owner_run(const DML_Layout* layout, const DML_SiteList* sites, uint64_t i, uint64_t capacity, int owner,
                   LexWalk& walk, uint32_t* ranks, int* indices)
{
  // The sites left in the current buffer load: with capacity 8 and i = 13, slots 5 to 7 remain, so
  // the limit is 3. This holds because each site of the loop takes one slot, whoever owns it. The
  // capacity must therefore be the same on all nodes, or they would cut their messages
  // differently.
  uint64_t limit = capacity - i % capacity;
  if (limit > sites->number_of_io_sites - i) limit = sites->number_of_io_sites - i;
  uint64_t k = 0;
  while (k < limit) {
    const uint32_t r = rank_at(sites, i + k);
    const int* c = walk.to(r);
    // The first site is not tested because the caller has already found its owner. The count is
    // thus at least 1 for any i below the number of sites, which the callers' loops need to
    // advance.
    if (k > 0 && layout->node_number(c) != owner) break;
    ranks[k] = r;
    indices[k] = layout->node_index(c);
    ++k;
  }
  return k;
}

// The buffers of one whole-record transfer. A node whose allocation failed
// still runs the whole loop, so that its partners are never left waiting,
// with a spare block in place of its buffer; it then only reports 0 bytes.
struct PartitionBuffers {
  PartitionBuffers(size_t size, uint64_t capacity, const DML_Layout* layout, const char* myname,
                   const char* bufname)
      : buf(DML_allocate_buf(size, capacity)), walk(layout, nullptr)
  {
    if (buf == nullptr) std::printf("%s(%d) can't malloc %s\n", myname, layout->this_node, bufname);
    coords = DML_allocate_coords(layout->latdim, myname, layout->this_node);
    ok = buf != nullptr && coords != nullptr;
    // Sized for a full run, because a routed message may carry up to capacity sites. An element
    // size of 0 still gets one byte per site, so that base is not null.
    if (!ok) spare.resize(static_cast<size_t>(capacity) * (size > 0 ? size : 1));
    base = ok ? buf : spare.data();
    c.resize(static_cast<size_t>(layout->latdim > 0 ? layout->latdim : 1));
    // The walk is built before c has its size, so its pointer can be set only now. The vector must
    // not be resized afterwards.
    walk.c = c.data();
    ranks.resize(static_cast<size_t>(capacity));
    indices.resize(static_cast<size_t>(capacity));
  }
  ~PartitionBuffers()
  {
    std::free(buf);
    std::free(coords);
  }
  // Copying would free buf and coords twice and leave the copy's walk pointing into the other
  // object's c.
  PartitionBuffers(const PartitionBuffers&) = delete;
  PartitionBuffers& operator=(const PartitionBuffers&) = delete;

  char* buf;
  int* coords = nullptr;
  bool ok = false;
  std::vector<char> spare;
  char* base = nullptr;
  std::vector<int> c;            // a site's coordinates
  LexWalk walk;                  // over c
  std::vector<uint32_t> ranks;   // of the sites in one message
  std::vector<int> indices;      // their owner's node indices
};

} // namespace

// Writes the sites in site-list order, summing them on the I/O node just before they are written.
// All nodes run the same loop: the owner of a run fetches it with get and sends it as one message,
// and the I/O node places it in its buffer. Bytes are counted on the I/O node alone, so the others
// return 0 even after success, and a node that saw a failure returns 0 too.
uint64_t DML_partition_out(LRL_RecordWriter* lrl_record_out, Harl_get_fn get, int count, size_t size,
                           int word_size, void* arg, DML_Layout* layout, DML_SiteList* sites, int volfmt,
                           int serpar, DML_Checksum* checksum)
{
  static const char* const myname = "DML_partition_out";
  const int this_node = layout->this_node;
  const int my_io_node = DML_my_ionode(volfmt, serpar, layout);
  const bool io_node = this_node == my_io_node;
  // The I/O node's buffer capacity; owners hold up to as many sites to send
  // a run of their sites in one message.
  const uint64_t capacity = serpar == Harl_SERIAL ? DML_max_buf_sites(size, 1) : 1;
  DML_checksum_init(checksum);
  PartitionBuffers b(size, capacity, layout, myname, "outbuf");
  uint32_t scratch = 0;

  uint64_t nbytes = 0;
  uint64_t in_buffer = 0;
  int current_node = my_io_node;
  const uint64_t n = sites->number_of_io_sites;
  const uint64_t piece = piece_sites(size);
  // On the I/O node: k sites of site-loop positions isite on, in the buffer
  // from slot in_buffer on, put into file order and summed, then written
  // (buffered, or each at its place).
  auto store = [&](const uint32_t* ranks, uint64_t isite, uint64_t k) {
    char* first = b.base + in_buffer * size;
    run_to_file_order(first, k, size, word_size);
    DML_checksum_accum_run(checksum, ranks, first, k, size);
    int err = 0;
    if (serpar == Harl_SERIAL) {
      // The buffer function counts one datum per call, so it is given the last slot and last site
      // of the run. With 5 slots filled and k = 3 it gets slot 7, counts 8, and writes if the
      // capacity is 8.
      in_buffer = DML_write_buf_next(lrl_record_out, size, b.buf, in_buffer + k - 1, capacity, isite + k - 1, n,
                                     &nbytes, myname, this_node, &err);
    } else {
      for (uint64_t j = 0; j < k && err == 0; ++j)
        in_buffer = DML_seek_write_buf(lrl_record_out, ranks[j], size, b.buf, in_buffer, capacity, isite + j, n,
                                       &nbytes, myname, this_node, &err);
    }
    // Failure is only noted here. The loop goes on, so that the other nodes' sends and receives
    // still find their partners.
    if (err != 0) b.ok = false;
  };
  for (uint64_t i = 0; i < n;) {
    const uint32_t rank = rank_at(sites, i);
    const int owner = layout->node_number(b.walk.to(rank));
    // A change of sender is announced with 4 bytes from the I/O node to the new owner before any
    // of its data move. Since current_node starts as the I/O node, a first run of its own needs no
    // such message.
    if (owner != current_node) {
      if (DML_clear_to_send(&scratch, 4, my_io_node, owner) != 0) b.ok = false;
      current_node = owner;
    }
    const uint64_t k = owner_run(layout, sites, i, capacity, owner, b.walk, b.ranks.data(), b.indices.data());
    if (owner == my_io_node) {
      // The I/O node's own run: fetched and stored piece by piece.
      if (io_node) {
        for (uint64_t j0 = 0; j0 < k; j0 += piece) {
          const uint64_t m = std::min(piece, k - j0);
          for (uint64_t j = j0; j < j0 + m; ++j) {
            // Slots count from in_buffer, which store has already moved past the earlier pieces,
            // hence j - j0 and not j. After a failure get is still called, but each datum lands on
            // the first slot and is dropped.
            char* slot = b.ok ? b.base + (in_buffer + j - j0) * size : b.base;
            get(slot, static_cast<size_t>(b.indices[j]), count, arg);
          }
          if (b.ok) store(b.ranks.data() + j0, i + j0, m);
        }
      }
      i += k;
      continue;
    }
    if (this_node == owner)
      for (uint64_t j = 0; j < k; ++j) get(b.base + j * size, static_cast<size_t>(b.indices[j]), count, arg);
    // The message arrives directly in its final slots, without a second copy. After a failure
    // in_buffer no longer advances, so the start of the block is used, which has room for any run.
    char* target = io_node && b.ok ? b.base + in_buffer * size : b.base;
    if (DML_route_bytes(target, static_cast<size_t>(k) * size, owner, my_io_node) != 0) {
      std::printf("%s(%d) routing of sites from %u failed\n", myname, this_node, rank);
      b.ok = false;
    }
    // Each store begins where the one before left in_buffer. The write that resets it to 0 can
    // come only with the last piece, because a run never crosses the end of a buffer load.
    if (io_node)
      for (uint64_t j0 = 0; j0 < k && b.ok; j0 += piece) store(b.ranks.data() + j0, i + j0, std::min(piece, k - j0));
    i += k;
  }
  return b.ok ? nbytes : 0;
}

// The reverse of DML_partition_out, with no announcement of a new owner. The I/O node reads and
// sends in file order, and the owner of each run sums it, turns it and hands it to put. Each
// node's checksum therefore covers just the sites it delivered itself, while the byte count is
// found on the I/O node only.
uint64_t DML_partition_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                          int word_size, void* arg, DML_Layout* layout, DML_SiteList* sites, int volfmt,
                          int serpar, DML_Checksum* checksum)
{
  static const char* const myname = "DML_partition_in";
  const int this_node = layout->this_node;
  const int my_io_node = DML_my_ionode(volfmt, serpar, layout);
  const bool io_node = this_node == my_io_node;
  const uint64_t capacity = serpar == Harl_SERIAL ? DML_max_buf_sites(size, 1) : 1;
  DML_checksum_init(checksum);
  PartitionBuffers b(size, capacity, layout, myname, "inbuf");

  uint64_t nbytes = 0;
  uint64_t in_buffer = 0;
  uint64_t extract = 0;
  const uint64_t n = sites->number_of_io_sites;
  // On the I/O node: the buffer holds the datum of site i at slot extract.
  auto load = [&](uint32_t rank, uint64_t isite) {
    // After a failure nothing more is read, though the messages of the main loop still go out.
    if (!b.ok) return;
    int err = 0;
    if (serpar == Harl_SERIAL) {
      in_buffer = DML_read_buf_next(lrl_record_in, size, b.buf, &extract, in_buffer, capacity, isite, n, &nbytes,
                                    myname, this_node, &err);
    } else {
      in_buffer = DML_seek_read_buf(lrl_record_in, rank, size, b.buf, &extract, in_buffer, capacity, isite, n,
                                    &nbytes, myname, this_node, &err);
    }
    if (err != 0) {
      std::printf("%s(%d) DML_seek_read_buf returns error\n", myname, this_node);
      b.ok = false;
    }
  };
  // k sites from first on, in file order as read: summed, put into host
  // order and handed over piece by piece, each piece while it is still in
  // the first-level cache.
  const uint64_t piece = piece_sites(size);
  // The order within a piece matters: the sum is taken over the file's bytes and put gets host
  // order, so both happen before the first put of that piece.
  auto deliver = [&](char* first, const uint32_t* ranks, const int* indices, uint64_t k) {
    for (uint64_t j0 = 0; j0 < k; j0 += piece) {
      const uint64_t m = std::min(piece, k - j0);
      char* p = first + j0 * size;
      run_checksum_to_host_order(checksum, ranks + j0, p, m, size, word_size);
      for (uint64_t j = 0; j < m; ++j) put(p + j * size, static_cast<size_t>(indices[j0 + j]), count, arg);
    }
  };
  for (uint64_t i = 0; i < n;) {
    const uint32_t rank = rank_at(sites, i);
    const int owner = layout->node_number(b.walk.to(rank));
    const uint64_t k = owner_run(layout, sites, i, capacity, owner, b.walk, b.ranks.data(), b.indices.data());
    if (owner == my_io_node) {
      // The I/O node's own run, within one buffer load.
      if (io_node) {
        // One load per run is enough, since owner_run ends at the edge of the buffer load. A
        // refill thus falls on the first site of a run, when extract equals in_buffer.
        load(rank, i);
        if (b.ok) deliver(b.base + extract * size, b.ranks.data(), b.indices.data(), k);
        extract += k;
      }
      i += k;
      continue;
    }
    if (io_node) load(rank, i);
    char* source = io_node && b.ok ? b.base + extract * size : b.base;
    if (DML_route_bytes(source, static_cast<size_t>(k) * size, my_io_node, owner) != 0) {
      std::printf("%s(%d) routing of sites from %u failed\n", myname, this_node, rank);
      b.ok = false;
    }
    if (this_node == owner && b.ok) deliver(b.base, b.ranks.data(), b.indices.data(), k);
    // Routed sites use up slots of the I/O node's buffer just like its own. Without this step the
    // next run would be taken from the wrong slots and the refill would not come.
    if (io_node) extract += k;
    i += k;
  }
  return b.ok ? nbytes : 0;
}

// Writes this node's own sites in the order of their node indices, with no messages between nodes.
// An error can therefore end the loop at once with a result of 0.
uint64_t DML_multifile_out(LRL_RecordWriter* lrl_record_out, Harl_get_fn get, int count, size_t size,
                           int word_size, void* arg, DML_Layout* layout, DML_Checksum* checksum)
{
  static const char* const myname = "DML_multifile_out";
  const uint64_t capacity = DML_max_buf_sites(size, 1);
  DML_checksum_init(checksum);
  char* buf = DML_allocate_buf(size, capacity);
  if (buf == nullptr) {
    std::printf("%s(%d): Can't malloc lbuf\n", myname, layout->this_node);
    return 0;
  }
  std::vector<int> c(static_cast<size_t>(layout->latdim > 0 ? layout->latdim : 1));
  uint64_t nbytes = 0;
  uint64_t in_buffer = 0;
  const auto n = static_cast<uint64_t>(layout->sites_on_node);
  for (uint64_t i = 0; i < n; ++i) {
    layout->get_coords(c.data(), layout->this_node, static_cast<int>(i));
    // The checksum takes the site's rank in the whole lattice, not its position in this file, so
    // that the sum is tied to the site wherever it is stored.
    const uint32_t rank = DML_lex_rank(c.data(), layout->latdim, layout->latsize);
    char* slot = buf + in_buffer * size;
    get(slot, static_cast<size_t>(i), count, arg);
    to_file_order(slot, size, word_size);
    DML_checksum_accum(checksum, rank, slot, size);
    int err = 0;
    in_buffer = DML_write_buf_next(lrl_record_out, size, buf, in_buffer, capacity, i, n, &nbytes, myname,
                                   layout->this_node, &err);
    if (err != 0) {
      std::free(buf);
      return 0;
    }
  }
  std::free(buf);
  return nbytes;
}

// Reads back this node's sites in node index order, a buffer load at a time. A failed allocation
// or a short read returns 0, and sites already given to put before the failure stay as they are.
uint64_t DML_multifile_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                          int word_size, void* arg, DML_Layout* layout, DML_Checksum* checksum)
{
  static const char* const myname = "DML_multifile_in";
  const uint64_t capacity = DML_max_buf_sites(size, 1);
  DML_checksum_init(checksum);
  char* buf = DML_allocate_buf(size, capacity);
  if (buf == nullptr) return 0;
  std::vector<int> c(static_cast<size_t>(layout->latdim > 0 ? layout->latdim : 1));
  uint64_t nbytes = 0;
  uint64_t in_buffer = 0;
  uint64_t extract = 0;
  const auto n = static_cast<uint64_t>(layout->sites_on_node);
  for (uint64_t i = 0; i < n; ++i) {
    layout->get_coords(c.data(), layout->this_node, static_cast<int>(i));
    const uint32_t rank = DML_lex_rank(c.data(), layout->latdim, layout->latsize);
    int err = 0;
    in_buffer = DML_read_buf_next(lrl_record_in, size, buf, &extract, in_buffer, capacity, i, n, &nbytes, myname,
                                  layout->this_node, &err);
    if (err != 0) {
      std::free(buf);
      return 0;
    }
    char* slot = buf + extract * size;
    // Summed before the reversal, so that the sum matches the one DML_multifile_out took after its
    // reversal.
    DML_checksum_accum(checksum, rank, slot, size);
    to_file_order(slot, size, word_size);
    put(slot, static_cast<size_t>(i), count, arg);
    ++extract;
  }
  std::free(buf);
  return nbytes;
}

// Only the master I/O node fetches and writes the datum, as index 0 and with rank 0 in the
// checksum. The others return 0 right away, which does not mean failure there.
uint64_t DML_global_out(LRL_RecordWriter* lrl_record_out, Harl_get_fn get, int count, size_t size,
                        int word_size, void* arg, DML_Layout* layout, int /*volfmt*/, DML_Checksum* checksum)
{
  DML_checksum_init(checksum);
  if (layout->this_node != layout->master_io_node) return 0;
  char* buf = DML_allocate_buf(size, 1);
  if (buf == nullptr) {
    std::printf("%s(%d) can't malloc buf\n", "DML_global_out", layout->this_node);
    return 0;
  }
  get(buf, 0, count, arg);
  to_file_order(buf, size, word_size);
  DML_checksum_accum(checksum, 0, buf, size);
  const uint64_t got = LRL_write_bytes(lrl_record_out, buf, size);
  std::free(buf);
  return got == size ? got : 0;
}

// The master I/O node reads and sums the datum; with broadcast_flag set, the others get its copy.
// Only the master returns the byte count, so 0 on another node says nothing about success.
uint64_t DML_global_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                       int word_size, void* arg, DML_Layout* layout, int /*volfmt*/, int broadcast_flag,
                       DML_Checksum* checksum)
{
  DML_checksum_init(checksum);
  const bool master = layout->this_node == layout->master_io_node;
  char* buf = DML_allocate_buf(size, 1);
  // A failure is kept in this flag instead of returning at once, because the nodes must all reach
  // the status agreement below; one that left early would not take part in it.
  int bad = buf == nullptr;
  if (bad) std::printf("%s(%d) can't malloc buf\n", "DML_global_in", layout->this_node);
  uint64_t got = 0;
  if (master && !bad) {
    got = LRL_read_bytes(lrl_record_in, buf, size);
    if (got != size) {
      bad = 1;
    } else {
      DML_checksum_accum(checksum, 0, buf, size);
      // Turned before the broadcast, so the other nodes receive words already in host order and
      // must not reverse them again.
      to_file_order(buf, size, word_size);
    }
  }
  if (broadcast_flag) {
    // Every node must learn whether the datum is good before it is used.
    if (DML_agree_status(bad) != 0) {
      std::free(buf);
      return 0;
    }
    if (DML_broadcast_bytes(buf, size, layout->this_node, layout->master_io_node) != 0) {
      std::free(buf);
      return 0;
    }
    put(buf, 0, count, arg);
  } else if (master && !bad) {
    put(buf, 0, count, arg);
  }
  std::free(buf);
  return master && !bad ? got : 0;
}

namespace {

// Every node takes the master I/O node's copy of its LIME state.
template <class Record>
int synchronize_state(Record* record, DML_Layout* layout, void (*get_state)(Record*, void**, size_t*),
                      int (*set_state)(Record*, const void*), void (*destroy_copy)(void*))
{
  void* state = nullptr;
  size_t state_size = 0;
  const bool master = layout->this_node == layout->master_io_node;
  if (master) get_state(record, &state, &state_size);
  // The size travels first, in a type of fixed width, so that the other nodes can allocate before
  // the state itself is sent. A size of 0 is seen by all of them and ends the call everywhere with
  // 1.
  uint64_t n = state_size;
  if (DML_broadcast_bytes(&n, sizeof n, layout->this_node, layout->master_io_node) != 0) return 1;
  if (n == 0) return 1;
  if (!master) state = std::calloc(1, static_cast<size_t>(n));
  int bad = state == nullptr;
  // The nodes agree on their allocations before the second broadcast, since one without a block
  // could not receive it. If any failed, they all give up together.
  if (DML_agree_status(bad) != 0) {
    std::free(state);
    return 1;
  }
  int status = DML_broadcast_bytes(state, static_cast<size_t>(n), layout->this_node, layout->master_io_node);
  if (status == 0 && !master) status = set_state(record, state);
  destroy_copy(state);
  // A node that could not take over the state makes the call return 1 on all nodes, not just on
  // itself.
  return DML_agree_status(status) != 0 ? 1 : 0;
}

} // namespace

int DML_synchronize_out(LRL_RecordWriter* lrl_record_out, DML_Layout* layout)
{
  return synchronize_state(lrl_record_out, layout, LRL_get_writer_state, LRL_set_writer_state,
                           LRL_destroy_writer_state_copy);
}

int DML_synchronize_in(LRL_RecordReader* lrl_record_in, DML_Layout* layout)
{
  return synchronize_state(lrl_record_in, layout, LRL_get_reader_state, LRL_set_reader_state,
                           LRL_destroy_reader_state_copy);
}

namespace {

// The I/O node of the file that holds the owner's sites.
int io_node_of(int volfmt, int serpar, const DML_Layout* layout, int owner)
{
  // With parallel access to a single file each owner does its own reading and writing, so the site
  // needs no routing; with serial access the master I/O node does it for everyone.
  if (volfmt == Harl_SINGLEFILE) return serpar == Harl_PARALLEL ? owner : layout->master_io_node;
  if (volfmt == Harl_MULTIFILE) return owner;
  return layout->ionode(owner);
}

// Where the site of that rank stands in the I/O node's record, in sites.
uint64_t place_of(int volfmt, const DML_SiteList* sites, const DML_Layout* layout, const int* coords, uint32_t rank)
{
  if (volfmt == Harl_SINGLEFILE) return rank;
  if (volfmt == Harl_MULTIFILE) return static_cast<uint64_t>(layout->node_index(coords));
  const uint32_t* begin = sites->list;
  const uint32_t* end = begin + sites->number_of_io_sites;
  // The position is found by binary search, so the list must be ascending and contain the rank.
  // For a list of 2, 3, 6, 7, rank 6 stands at place 2.
  return static_cast<uint64_t>(std::lower_bound(begin, end, rank) - begin);
}

// Allocates the record of either direction and sets up its transfer; null,
// with nothing left allocated, when memory is short.
template <class Record>
Record* open_site_record(size_t size, uint64_t capacity, DML_Layout* layout, const DML_SiteList* sites, int volfmt,
                         int serpar, DML_Checksum* checksum, const char* myname, const char* record_name,
                         const char* bufname)
{
  // The zeroed block also sets the error flag, the byte count and the site count to their starting
  // values.
  auto* t = static_cast<Record*>(std::calloc(1, sizeof(Record)));
  if (t == nullptr) {
    std::printf("%s(%d): No space for %s\n", myname, layout->this_node, record_name);
    return nullptr;
  }
  t->my_io_node = DML_my_ionode(volfmt, serpar, layout);
  // Nodes that do no file access hold one site at a time. On the I/O node a capacity of 0 asks for
  // the default size.
  if (layout->this_node != t->my_io_node)
    capacity = 1;
  else if (capacity == 0)
    capacity = DML_max_buf_sites(size, 1);
  t->capacity = capacity;
  t->buf = DML_allocate_buf(size, capacity);
  t->coords = DML_allocate_coords(layout->latdim, myname, layout->this_node);
  if (t->buf == nullptr || t->coords == nullptr) {
    if (t->buf == nullptr) std::printf("%s(%d) can't malloc %s\n", myname, layout->this_node, bufname);
    std::free(t->buf);
    std::free(t->coords);
    std::free(t);
    return nullptr;
  }
  // The checksum and the site list are kept as pointers and not copied, so the caller must keep
  // both alive while the record is in use. The checksum is reset here and then grows with each
  // site.
  t->checksum = checksum;
  DML_checksum_init(checksum);
  t->current_node = t->my_io_node;
  t->volfmt = volfmt;
  t->serpar = serpar;
  t->sites = sites;
  return t;
}

// Frees the record (null accepted); the bytes moved, or 0 after a failure.
uint64_t close_site_record(DML_SiteTransfer* t)
{
  if (t == nullptr) return 0;
  // Read before the record is freed. A single failed site makes the whole count 0.
  const uint64_t n = t->error ? 0 : t->nbytes;
  std::free(t->buf);
  std::free(t->coords);
  std::free(t);
  return n;
}

// One site step for every rank of the site list; 1 when any failed.
template <class Step>
int all_sites(const DML_SiteList* sites, Step step)
{
  int bad = 0;
  // The loop does not stop at a failure, because the other nodes go on to the next site and expect
  // this one to take part in its messages.
  for (uint64_t i = 0; i < sites->number_of_io_sites; ++i) bad |= step(rank_at(sites, i));
  return bad;
}

} // namespace

DML_RecordWriter* DML_partition_open_out(LRL_RecordWriter* lrl_record_out, size_t size, uint64_t capacity,
                                         DML_Layout* layout, const DML_SiteList* sites, int volfmt, int serpar,
                                         DML_Checksum* checksum)
{
  auto* w = open_site_record<DML_RecordWriter>(size, capacity, layout, sites, volfmt, serpar, checksum,
                                               "DML_partition_open_out", "DML_RecordWriter", "outbuf");
  if (w != nullptr) w->lrl_rw = lrl_record_out;
  return w;
}

// Writes one site, in any order of ranks, since each goes to its own place. All nodes call it with
// the same rank: the owner fetches the datum, routes it if it is not the I/O node, and the I/O
// node reverses, sums and writes it. The error flag stays set in the handle, so later calls on
// this node also return 1.
int DML_partition_sitedata_out(DML_RecordWriter* w, Harl_get_fn get, uint32_t rank, int count, size_t size,
                               int word_size, void* arg, DML_Layout* layout)
{
  static const char* const myname = "DML_partition_sitedata_out";
  const int this_node = layout->this_node;
  DML_lex_coords(w->coords, layout->latdim, layout->latsize, rank);
  const int owner = layout->node_number(w->coords);
  const int io = io_node_of(w->volfmt, w->serpar, layout, owner);
  uint32_t scratch = 0;
  if (owner != w->current_node) {
    if (DML_clear_to_send(&scratch, 4, io, owner) != 0) w->error = 1;
    w->current_node = owner;
  }
  if (this_node == owner) get(w->buf, static_cast<size_t>(layout->node_index(w->coords)), count, arg);
  if (owner != io && DML_route_bytes(w->buf, size, owner, io) != 0) w->error = 1;
  // After an error the I/O node still receives the data above, but no longer sums or writes them.
  if (this_node == io && !w->error) {
    to_file_order(w->buf, size, word_size);
    DML_checksum_accum(w->checksum, rank, w->buf, size);
    const uint64_t place = place_of(w->volfmt, w->sites, layout, w->coords, rank);
    int err = 0;
    // The seeking write takes no notice of the slot, capacity and site arguments, so plain
    // constants are passed. The place is a count of sites; the function turns it into bytes.
    DML_seek_write_buf(w->lrl_rw, static_cast<uint32_t>(place), size, w->buf, 0, w->capacity, 0, 1, &w->nbytes,
                       myname, this_node, &err);
    if (err != 0) w->error = 1;
  }
  ++w->isite;
  return w->error ? 1 : 0;
}

int DML_partition_allsitedata_out(DML_RecordWriter* w, Harl_get_fn get, int count, size_t size, int word_size,
                                  void* arg, DML_Layout* layout, DML_SiteList* sites)
{
  return all_sites(sites, [&](uint32_t rank) {
    return DML_partition_sitedata_out(w, get, rank, count, size, word_size, arg, layout);
  });
}

uint64_t DML_partition_close_out(DML_RecordWriter* w)
{
  return close_site_record(w);
}

DML_RecordReader* DML_partition_open_in(LRL_RecordReader* lrl_record_in, size_t size, uint64_t capacity,
                                        DML_Layout* layout, const DML_SiteList* sites, int volfmt, int serpar,
                                        DML_Checksum* checksum)
{
  auto* r = open_site_record<DML_RecordReader>(size, capacity, layout, sites, volfmt, serpar, checksum,
                                               "DML_partition_open_in", "DML_RecordReader", "inbuf");
  if (r != nullptr) r->lrl_rr = lrl_record_in;
  return r;
}

// Reads one site at its own place on the I/O node, which sends it on in file order; the owner then
// sums, reverses and stores it. Only the owner's checksum changes. The result and the error flag
// tell of this node's failures alone.
int DML_partition_sitedata_in(DML_RecordReader* r, Harl_put_fn put, uint32_t rank, int count, size_t size,
                              int word_size, void* arg, DML_Layout* layout)
{
  static const char* const myname = "DML_partition_sitedata_in";
  const int this_node = layout->this_node;
  DML_lex_coords(r->coords, layout->latdim, layout->latsize, rank);
  const int owner = layout->node_number(r->coords);
  const int io = io_node_of(r->volfmt, r->serpar, layout, owner);
  if (this_node == io && !r->error) {
    const uint64_t place = place_of(r->volfmt, r->sites, layout, r->coords, rank);
    int err = 0;
    // Every site is read from its own place.
    uint64_t extract = 0;
    // Equal values of extract and in_buffer force a read, and site 0 of 1 passes the end test, so
    // each call fetches exactly one datum.
    DML_seek_read_buf(r->lrl_rr, static_cast<uint32_t>(place), size, r->buf, &extract, 0, r->capacity, 0, 1,
                      &r->nbytes, myname, this_node, &err);
    if (err != 0) {
      std::printf("%s(%d) DML_seek_read_buf returns error\n", myname, this_node);
      r->error = 1;
    }
  }
  // Done even after a failed read, as the owner is already waiting in the matching call.
  if (owner != io && DML_route_bytes(r->buf, size, io, owner) != 0) r->error = 1;
  if (this_node == owner && !r->error) {
    DML_checksum_accum(r->checksum, rank, r->buf, size);
    to_file_order(r->buf, size, word_size);
    put(r->buf, static_cast<size_t>(layout->node_index(r->coords)), count, arg);
  }
  ++r->isite;
  return r->error ? 1 : 0;
}

int DML_partition_allsitedata_in(DML_RecordReader* r, Harl_put_fn put, int count, size_t size, int word_size,
                                 void* arg, DML_Layout* layout, DML_SiteList* sites)
{
  return all_sites(sites, [&](uint32_t rank) {
    return DML_partition_sitedata_in(r, put, rank, count, size, word_size, arg, layout);
  });
}

uint64_t DML_partition_close_in(DML_RecordReader* r)
{
  return close_site_record(r);
}
