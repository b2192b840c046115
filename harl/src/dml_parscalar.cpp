#include "dml.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Buffered sequential writing: the datum has been placed at slot
// `in_buffer`; the buffer goes to the file when full or at the last site.
uint64_t write_buf_next(LRL_RecordWriter* rw, size_t size, char* buf, uint64_t in_buffer, uint64_t capacity,
                        uint64_t isite, uint64_t max_dest_sites, uint64_t* nbytes, const char* myname,
                        int this_node, int* err)
{
  *err = 0;
  ++in_buffer;
  if (in_buffer == capacity || isite == max_dest_sites - 1) {
    const uint64_t want = in_buffer * size;
    const uint64_t got = LRL_write_bytes(rw, buf, want);
    *nbytes += got;
    if (got != want) {
      std::printf("%s(%d) write error\n", myname, this_node);
      *err = -1;
    }
    std::memset(buf, 0, static_cast<size_t>(want));
    in_buffer = 0;
  }
  return in_buffer;
}

// Writing one datum (slot 0) at its site's place in the record.
void seek_write_buf(LRL_RecordWriter* rw, uint32_t rank, size_t size, char* buf, uint64_t* nbytes,
                    const char* myname, int this_node, int* err)
{
  *err = 0;
  const uint64_t offset = static_cast<uint64_t>(rank) * size;
  if (LRL_seek_write_record(rw, static_cast<off_t>(offset)) != 0) {
    *err = -1;
    return;
  }
  const uint64_t got = LRL_write_bytes(rw, buf, size);
  *nbytes += got;
  if (got != size) {
    std::printf("%s(%d) write error\n", myname, this_node);
    *err = -1;
  }
  std::memset(buf, 0, size);
}

// Buffered sequential reading: refills the buffer when used up.
uint64_t read_buf_next(LRL_RecordReader* rr, size_t size, char* buf, uint64_t* extract, uint64_t in_buffer,
                       uint64_t capacity, uint64_t isite, uint64_t max_send_sites, uint64_t* nbytes,
                       const char* myname, int this_node, int* err)
{
  *err = 0;
  if (*extract == in_buffer) {
    uint64_t n = max_send_sites - isite;
    if (n > capacity) n = capacity;
    const uint64_t want = n * size;
    const uint64_t got = LRL_read_bytes(rr, buf, want);
    *nbytes += got;
    if (got != want) {
      std::printf("%s(%d) read error\n", myname, this_node);
      *err = -1;
    }
    *extract = 0;
    return n;
  }
  return in_buffer;
}

// Reading one datum at its site's place into slot 0.
void seek_read_buf(LRL_RecordReader* rr, uint32_t rank, size_t size, char* buf, uint64_t* nbytes,
                   const char* myname, int this_node, int* err)
{
  *err = 0;
  const uint64_t offset = static_cast<uint64_t>(rank) * size;
  if (LRL_seek_read_record(rr, static_cast<off_t>(offset)) != 0) {
    *err = -1;
    return;
  }
  const uint64_t got = LRL_read_bytes(rr, buf, size);
  *nbytes += got;
  if (got != size) {
    std::printf("%s(%d) read error\n", myname, this_node);
    *err = -1;
  }
}

void to_file_order(char* datum, size_t size, int word_size)
{
  if (!DML_big_endian()) DML_byterevn(datum, size, word_size);
}

} // namespace

uint64_t DML_partition_out(LRL_RecordWriter* lrl_record_out, Harl_get_fn get, int count, size_t size,
                           int word_size, void* arg, DML_Layout* layout, DML_SiteList* sites, int volfmt,
                           int serpar, DML_Checksum* checksum)
{
  static const char* const myname = "DML_partition_out";
  const int this_node = layout->this_node;
  const int my_io_node = DML_my_ionode(volfmt, serpar, layout);
  const bool io_node = this_node == my_io_node;
  const uint64_t capacity = (io_node && serpar == Harl_SERIAL) ? DML_max_buf_sites(size, 1) : 1;
  DML_checksum_init(checksum);
  char* buf = DML_allocate_buf(size, capacity);
  if (buf == nullptr) std::printf("%s(%d) can't malloc outbuf\n", myname, this_node);
  uint32_t scratch = 0;
  int* coords = DML_allocate_coords(layout->latdim, myname, this_node);
  // Every node runs the whole loop even after a failure of its own, so that
  // its partners are never left waiting; it then only reports 0 bytes.
  bool ok = buf != nullptr && coords != nullptr;
  std::vector<char> spare(ok ? 0 : (size > 0 ? size : 1));
  char* const base = ok ? buf : spare.data();
  std::vector<int> c(static_cast<size_t>(layout->latdim > 0 ? layout->latdim : 1));

  uint64_t nbytes = 0;
  uint64_t in_buffer = 0;
  int current_node = my_io_node;
  uint32_t rank = DML_init_site_loop(sites);
  uint64_t isite = 0;
  if (sites->number_of_io_sites > 0) {
    do {
      DML_lex_coords(c.data(), layout->latdim, layout->latsize, rank);
      const int owner = layout->node_number(c.data());
      if (owner != current_node) {
        if (DML_clear_to_send(&scratch, 4, my_io_node, owner) != 0) ok = false;
        current_node = owner;
      }
      char* slot = (io_node && ok) ? base + in_buffer * size : base;
      if (this_node == owner) get(slot, static_cast<size_t>(layout->node_index(c.data())), count, arg);
      if (owner != my_io_node && DML_route_bytes(slot, size, owner, my_io_node) != 0) {
        std::printf("%s(%d) routing of site %u failed\n", myname, this_node, rank);
        ok = false;
      }
      if (io_node && ok) {
        to_file_order(slot, size, word_size);
        DML_checksum_accum(checksum, rank, slot, size);
        int err = 0;
        if (serpar == Harl_SERIAL) {
          in_buffer = write_buf_next(lrl_record_out, size, buf, in_buffer, capacity, isite, sites->number_of_io_sites,
                                     &nbytes, myname, this_node, &err);
        } else {
          seek_write_buf(lrl_record_out, rank, size, buf, &nbytes, myname, this_node, &err);
        }
        if (err != 0) ok = false;
      }
      ++isite;
    } while (DML_next_site_loop(&rank, sites));
  }
  std::free(buf);
  std::free(coords);
  return ok ? nbytes : 0;
}

uint64_t DML_partition_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                          int word_size, void* arg, DML_Layout* layout, DML_SiteList* sites, int volfmt,
                          int serpar, DML_Checksum* checksum)
{
  static const char* const myname = "DML_partition_in";
  const int this_node = layout->this_node;
  const int my_io_node = DML_my_ionode(volfmt, serpar, layout);
  const bool io_node = this_node == my_io_node;
  const uint64_t capacity = (io_node && serpar == Harl_SERIAL) ? DML_max_buf_sites(size, 1) : 1;
  DML_checksum_init(checksum);
  char* buf = DML_allocate_buf(size, capacity);
  if (buf == nullptr) std::printf("%s(%d) can't malloc inbuf\n", myname, this_node);
  int* coords = DML_allocate_coords(layout->latdim, myname, this_node);
  bool ok = buf != nullptr && coords != nullptr;
  std::vector<char> spare(ok ? 0 : (size > 0 ? size : 1));
  char* const base = ok ? buf : spare.data();
  std::vector<int> c(static_cast<size_t>(layout->latdim > 0 ? layout->latdim : 1));

  uint64_t nbytes = 0;
  uint64_t in_buffer = 0;
  uint64_t extract = 0;
  uint32_t rank = DML_init_site_loop(sites);
  uint64_t isite = 0;
  if (sites->number_of_io_sites > 0) {
    do {
      DML_lex_coords(c.data(), layout->latdim, layout->latsize, rank);
      const int owner = layout->node_number(c.data());
      char* slot = base;
      if (io_node && ok) {
        int err = 0;
        if (serpar == Harl_SERIAL) {
          in_buffer = read_buf_next(lrl_record_in, size, buf, &extract, in_buffer, capacity, isite,
                                    sites->number_of_io_sites, &nbytes, myname, this_node, &err);
          slot = buf + extract * size;
        } else {
          seek_read_buf(lrl_record_in, rank, size, buf, &nbytes, myname, this_node, &err);
        }
        if (err != 0) {
          std::printf("%s(%d) DML_seek_read_buf returns error\n", myname, this_node);
          ok = false;
          slot = base;
        }
      }
      if (owner != my_io_node && DML_route_bytes(this_node == owner ? base : slot, size, my_io_node, owner) != 0) {
        std::printf("%s(%d) routing of site %u failed\n", myname, this_node, rank);
        ok = false;
      }
      if (this_node == owner && ok) {
        char* datum = owner == my_io_node ? slot : base;
        DML_checksum_accum(checksum, rank, datum, size);
        to_file_order(datum, size, word_size);
        put(datum, static_cast<size_t>(layout->node_index(c.data())), count, arg);
      }
      ++extract;
      ++isite;
    } while (DML_next_site_loop(&rank, sites));
  }
  std::free(buf);
  std::free(coords);
  return ok ? nbytes : 0;
}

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
    const uint32_t rank = DML_lex_rank(c.data(), layout->latdim, layout->latsize);
    char* slot = buf + in_buffer * size;
    get(slot, static_cast<size_t>(i), count, arg);
    to_file_order(slot, size, word_size);
    DML_checksum_accum(checksum, rank, slot, size);
    int err = 0;
    in_buffer = write_buf_next(lrl_record_out, size, buf, in_buffer, capacity, i, n, &nbytes, myname,
                               layout->this_node, &err);
    if (err != 0) {
      std::free(buf);
      return 0;
    }
  }
  std::free(buf);
  return nbytes;
}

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
    in_buffer = read_buf_next(lrl_record_in, size, buf, &extract, in_buffer, capacity, i, n, &nbytes, myname,
                              layout->this_node, &err);
    if (err != 0) {
      std::free(buf);
      return 0;
    }
    char* slot = buf + extract * size;
    DML_checksum_accum(checksum, rank, slot, size);
    to_file_order(slot, size, word_size);
    put(slot, static_cast<size_t>(i), count, arg);
    ++extract;
  }
  std::free(buf);
  return nbytes;
}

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

uint64_t DML_global_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                       int word_size, void* arg, DML_Layout* layout, int /*volfmt*/, int broadcast_flag,
                       DML_Checksum* checksum)
{
  DML_checksum_init(checksum);
  const bool master = layout->this_node == layout->master_io_node;
  char* buf = DML_allocate_buf(size, 1);
  int bad = buf == nullptr;
  if (bad) std::printf("%s(%d) can't malloc buf\n", "DML_global_in", layout->this_node);
  uint64_t got = 0;
  if (master && !bad) {
    got = LRL_read_bytes(lrl_record_in, buf, size);
    if (got != size) {
      bad = 1;
    } else {
      DML_checksum_accum(checksum, 0, buf, size);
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

int DML_synchronize_out(LRL_RecordWriter* lrl_record_out, DML_Layout* layout)
{
  void* state = nullptr;
  size_t state_size = 0;
  const bool master = layout->this_node == layout->master_io_node;
  if (master) LRL_get_writer_state(lrl_record_out, &state, &state_size);
  uint64_t n = state_size;
  if (DML_broadcast_bytes(&n, sizeof n, layout->this_node, layout->master_io_node) != 0) return 1;
  if (n == 0) return 1;
  if (!master) state = std::calloc(1, static_cast<size_t>(n));
  int bad = state == nullptr;
  if (DML_agree_status(bad) != 0) {
    std::free(state);
    return 1;
  }
  int status = DML_broadcast_bytes(state, static_cast<size_t>(n), layout->this_node, layout->master_io_node);
  if (status == 0 && !master) status = LRL_set_writer_state(lrl_record_out, state);
  LRL_destroy_writer_state_copy(state);
  return DML_agree_status(status) != 0 ? 1 : 0;
}

int DML_synchronize_in(LRL_RecordReader* lrl_record_in, DML_Layout* layout)
{
  void* state = nullptr;
  size_t state_size = 0;
  const bool master = layout->this_node == layout->master_io_node;
  if (master) LRL_get_reader_state(lrl_record_in, &state, &state_size);
  uint64_t n = state_size;
  if (DML_broadcast_bytes(&n, sizeof n, layout->this_node, layout->master_io_node) != 0) return 1;
  if (n == 0) return 1;
  if (!master) state = std::calloc(1, static_cast<size_t>(n));
  int bad = state == nullptr;
  if (DML_agree_status(bad) != 0) {
    std::free(state);
    return 1;
  }
  int status = DML_broadcast_bytes(state, static_cast<size_t>(n), layout->this_node, layout->master_io_node);
  if (status == 0 && !master) status = LRL_set_reader_state(lrl_record_in, state);
  LRL_destroy_reader_state_copy(state);
  return DML_agree_status(status) != 0 ? 1 : 0;
}
