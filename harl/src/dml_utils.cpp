/*
 * Supplies the groundwork for lattice I/O: layout copies, the mapping between site coordinates and
 * ranks, the list of sites a node reads or writes, and its buffers. DML_init_sitelist decides
 * whether a list is needed and counts the sites, DML_fill_sitelist builds the list,
 * DML_read_sitelist checks it against the one in a file, and the site loop functions walk the
 * ranks. When use_list is set, the list must be filled before it is compared or walked. Returned
 * memory belongs to the caller.
 */
#include "dml.h"

#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Target size of one data buffer, which DML_max_buf_sites converts into a number of sites.
constexpr uint64_t dml_buf_bytes = 1048576;

} // namespace

// The copy owns its latsize array, while the callbacks are shared as plain pointers. A null or
// inconsistent layout, or a lack of memory, gives nullptr. A layout with latdim 0 is accepted
// without the consistency checks.
DML_Layout* DML_copy_layout(const Harl_Layout* layout, int (*ionode)(int), int master_io_node)
{
  if (layout == nullptr || layout->latdim < 0 || layout->latdim > Harl_MAXINTARRAY) return nullptr;
  auto* copy = static_cast<DML_Layout*>(std::calloc(1, sizeof(DML_Layout)));
  if (copy == nullptr) return nullptr;
  const int n = layout->latdim > 0 ? layout->latdim : 1;
  copy->latsize = static_cast<int*>(std::calloc(static_cast<size_t>(n), sizeof(int)));
  if (copy->latsize == nullptr) {
    std::free(copy);
    return nullptr;
  }
  if (layout->latdim > 0 && layout->latsize != nullptr)
    std::memcpy(copy->latsize, layout->latsize, sizeof(int) * static_cast<size_t>(layout->latdim));
  // A layout with dimensions must describe them consistently: ranks are
  // 32-bit and every node's sites are counted by its own callback.
  if (layout->latdim > 0) {
    uint64_t v = 1;
    bool good = layout->latsize != nullptr && layout->node_number != nullptr && layout->node_index != nullptr &&
                layout->get_coords != nullptr && layout->num_sites != nullptr && layout->number_of_nodes > 0 &&
                layout->sites_on_node >= 0;
    // The bound is tested after each factor, so v is at most 2^32 before it is multiplied by an
    // int and the 64-bit product cannot wrap. The first bad extent stops the loop.
    for (int d = 0; good && d < layout->latdim; ++d) {
      good = layout->latsize[d] > 0;
      v *= good ? static_cast<uint64_t>(layout->latsize[d]) : 0;
      good = good && v <= (uint64_t{1} << 32);
    }
    if (!good || v != layout->volume) {
      std::printf("DML_copy_layout(%d): the layout's lattice size, volume or callbacks are not consistent\n",
                  layout->this_node);
      std::free(copy->latsize);
      std::free(copy);
      return nullptr;
    }
  }
  copy->node_number = layout->node_number;
  copy->node_index = layout->node_index;
  copy->get_coords = layout->get_coords;
  copy->num_sites = layout->num_sites;
  copy->latdim = layout->latdim;
  copy->volume = layout->volume;
  copy->sites_on_node = layout->sites_on_node;
  copy->this_node = layout->this_node;
  copy->number_of_nodes = layout->number_of_nodes;
  copy->broadcast_globaldata = 0;
  copy->discover_dims_mode = 0;
  copy->ionode = ionode;
  copy->master_io_node = master_io_node;
  return copy;
}

void DML_free_layout(DML_Layout* layout)
{
  if (layout == nullptr) return;
  std::free(layout->latsize);
  std::free(layout);
}

// Axis 0 runs fastest. With latsize (4,3), the coordinates (1,2) give 2 and then 2 * 4 + 1 = 9.
// The coordinates must lie inside latsize for the rank to be unique.
uint32_t DML_lex_rank(const int coords[], int latdim, const int latsize[])
{
  uint32_t rank = 0;
  for (int d = latdim - 1; d >= 0; --d)
    rank = rank * static_cast<uint32_t>(latsize[d]) + static_cast<uint32_t>(coords[d]);
  return rank;
}

// The inverse of DML_lex_rank: with latsize (4,3), rank 9 gives 9 % 4 = 1, then 9 / 4 = 2 and 2 %
// 3 = 2. Every extent must be non-zero.
void DML_lex_coords(int coords[], int latdim, const int latsize[], uint32_t rank)
{
  for (int d = 0; d < latdim; ++d) {
    coords[d] = static_cast<int>(rank % static_cast<uint32_t>(latsize[d]));
    rank /= static_cast<uint32_t>(latsize[d]);
  }
}

void DML_lex_init(int* dimp, int coords[], int latdim)
{
  for (int d = 0; d < latdim; ++d) coords[d] = 0;
  *dimp = 0;
}

// Counts like an odometer in the order of DML_lex_rank, starting from the state set by
// DML_lex_init. With latsize (2,2) it goes (0,0), (1,0), (0,1), (1,1), then returns 0 with the
// coordinates back at zero.
int DML_lex_next(int* dimp, int coords[], int latdim, const int latsize[])
{
  while (*dimp < latdim) {
    if (++coords[*dimp] < latsize[*dimp]) {
      *dimp = 0;
      return 1;
    }
    coords[*dimp] = 0;
    ++*dimp;
  }
  *dimp = 0;
  return 0;
}

// The array starts at zero and is released by the caller with free. It has at least one element,
// even for latdim 0.
int* DML_allocate_coords(int latdim, const char* myname, int this_node)
{
  auto* c = static_cast<int*>(std::calloc(static_cast<size_t>(latdim > 0 ? latdim : 1), sizeof(int)));
  if (c == nullptr) std::printf("%s(%d) can't malloc coords\n", myname, this_node);
  return c;
}

// Gives the node that does the file work for this one. A serial single file belongs to the master
// alone, while in parallel mode every node works for itself. An unknown format is reported and
// falls back to node 0.
int DML_my_ionode(int volfmt, int serpar, const DML_Layout* layout)
{
  switch (volfmt) {
  case Harl_SINGLEFILE:
    return serpar == Harl_PARALLEL ? layout->this_node : layout->master_io_node;
  case Harl_MULTIFILE:
    return layout->this_node;
  case Harl_PARTFILE:
    return layout->ionode(layout->this_node);
  default:
    std::printf("DML_my_ionode: Bad volfmt code %d\n", volfmt);
    return 0;
  }
}

DML_SiteList* DML_init_sitelist(int volfmt, int serpar, const DML_Layout* layout)
{
  static const char* const myname = "DML_init_sitelist";
  auto* sites = static_cast<DML_SiteList*>(std::calloc(1, sizeof(DML_SiteList)));
  if (sites == nullptr) {
    std::printf("%s: Can't allocate small sitelist structure\n", myname);
    return nullptr;
  }
  sites->list = nullptr;
  sites->first = 0;
  if (volfmt == Harl_SINGLEFILE && serpar == Harl_SERIAL) {
    // A serial single file holds the whole volume in rank order, so counting replaces a list.
    sites->use_list = 0;
    sites->number_of_io_sites = layout->volume;
  } else if (volfmt == Harl_MULTIFILE) {
    sites->use_list = 1;
    sites->number_of_io_sites = static_cast<uint64_t>(layout->sites_on_node);
  } else if (volfmt == Harl_PARTFILE || volfmt == Harl_SINGLEFILE) {
    sites->use_list = 1;
    const int my_ionode = layout->ionode(layout->this_node);
    uint64_t n = 0;
    int nodes = 0;
    // Counts the sites of all nodes that share this node's I/O node, because that node handles
    // them together.
    for (int k = 0; k < layout->number_of_nodes; ++k) {
      if (layout->ionode(k) != my_ionode) continue;
      ++nodes;
      // A reader that takes the dimensions from the file may lack callbacks.
      if (layout->num_sites != nullptr) n += static_cast<uint64_t>(layout->num_sites(k));
    }
    sites->number_of_my_ionodes = nodes;
    sites->number_of_io_sites = n;
  } else {
    std::printf("%s(%d): bad volume format code = %d\n", myname, layout->this_node, volfmt);
    std::free(sites);
    return nullptr;
  }
  return sites;
}

// Returns 0 on success and 1 on failure. A list left from an earlier call is freed first, so
// refilling does not leak it.
int DML_fill_sitelist(DML_SiteList* sites, int volfmt, int serpar, const DML_Layout* layout)
{
  if (!sites->use_list) return 0;
  std::free(sites->list);
  sites->list =
      static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (sites->number_of_io_sites > 0 ? sites->number_of_io_sites : 1)));
  if (sites->list == nullptr) return 1;
  std::vector<int> c(static_cast<size_t>(layout->latdim > 0 ? layout->latdim : 1));
  if (volfmt == Harl_MULTIFILE) {
    // The ranks keep the node's own index order here and are not sorted, unlike the partition case
    // below.
    for (int i = 0; i < layout->sites_on_node; ++i) {
      layout->get_coords(c.data(), layout->this_node, i);
      sites->list[i] = DML_lex_rank(c.data(), layout->latdim, layout->latsize);
    }
    return 0;
  }
  if (volfmt == Harl_PARTFILE || (volfmt == Harl_SINGLEFILE && serpar == Harl_PARALLEL)) {
    const int my_ionode = layout->ionode(layout->this_node);
    uint64_t n = 0;
    for (int k = 0; k < layout->number_of_nodes; ++k) {
      if (layout->ionode(k) != my_ionode) continue;
      const int ns = layout->num_sites(k);
      for (int i = 0; i < ns; ++i) {
        // If the callbacks now report more sites than were counted, n is pushed past the total.
        // Nothing is written beyond the list, and the test after the loops fails.
        if (n >= sites->number_of_io_sites) {
          ++n;
          break;
        }
        layout->get_coords(c.data(), k, i);
        sites->list[n++] = DML_lex_rank(c.data(), layout->latdim, layout->latsize);
      }
    }
    if (n != sites->number_of_io_sites) {
      std::printf("%s(%d) Internal error. Can't count I/O sites\n", "DML_fill_partition_sitelist", layout->this_node);
      return 1;
    }
    // Ascending rank makes the order independent of which node holds which site.
    std::sort(sites->list, sites->list + n);
    return 0;
  }
  std::printf("%s(%d): bad volume format code = %d\n", "DML_fill_sitelist", layout->this_node, volfmt);
  return 1;
}

void DML_free_sitelist(DML_SiteList* sites)
{
  if (sites == nullptr) return;
  std::free(sites->list);
  std::free(sites);
}

int DML_compare_sitelists(const uint32_t* lista, const uint32_t* listb, uint64_t n)
{
  for (uint64_t i = 0; i < n; ++i)
    if (lista[i] != listb[i]) return 1;
  return 0;
}

int DML_read_sitelist(DML_SiteList* sites, LRL_FileReader* fr, int /*volfmt*/, const DML_Layout* layout,
                      const char** lime_type)
{
  static const char* const myname = "DML_read_sitelist";
  if (!sites->use_list) return 0;
  // The site list is found by its type, so records of other kinds before it
  // do not take its place.
  const char* const types[] = {Harl_LIME_SITELIST};
  uint64_t rec_size = 0;
  int status = 0;
  const char* type = nullptr;
  LRL_RecordReader* rr = LRL_open_read_target_record(fr, types, 1, &rec_size, &type, &status);
  if (rr == nullptr) return 1;
  if (lime_type != nullptr) *lime_type = type;
  const uint64_t expect = 4 * sites->number_of_io_sites;
  // In discovery mode the lattice size is not yet known, so neither the length nor the contents
  // can be checked against the layout.
  if (!layout->discover_dims_mode && rec_size != expect) {
    std::printf("%s(%d): sitelist size mismatch: found %llu expected %llu lime type %s\n", myname, layout->this_node,
                static_cast<unsigned long long>(rec_size), static_cast<unsigned long long>(expect), type);
    std::printf("%s(%d): latdim = %d\n", myname, layout->this_node, layout->latdim);
    LRL_close_read_record(rr);
    return 1;
  }
  // The extra word keeps the buffer non-empty for an empty record and takes the tail of an odd
  // size: 10 bytes give 10 / 4 + 1 = 3 words, room for 12.
  std::vector<uint32_t> in(static_cast<size_t>(rec_size / 4) + 1);
  const uint64_t got = LRL_read_bytes(rr, in.data(), rec_size);
  LRL_close_read_record(rr);
  if (got != rec_size) {
    std::printf("%s(%d): bytes read %llu != expected rec_size %llu\n", myname, layout->this_node,
                static_cast<unsigned long long>(got), static_cast<unsigned long long>(rec_size));
    return 1;
  }
  // The ranks are stored big-endian, so a little-endian host swaps them before comparing.
  if (!DML_big_endian()) DML_byterevn32(in.data(), static_cast<size_t>(rec_size / 4));
  if (layout->discover_dims_mode) return 0;
  if (DML_compare_sitelists(sites->list, in.data(), sites->number_of_io_sites) != 0) {
    std::printf("%s(%d): sitelist does not conform to I/O layout.\n", myname, layout->this_node);
    return 1;
  }
  return 0;
}

uint32_t DML_init_site_loop(DML_SiteList* sites)
{
  sites->current_index = 0;
  if (sites->use_list) return sites->list[0];
  sites->current_rank = sites->first;
  return sites->current_rank;
}

// Meant for the foot of a loop whose first rank came from DML_init_site_loop. At the end it
// returns 0 and leaves *rank unchanged.
int DML_next_site_loop(uint32_t* rank, DML_SiteList* sites)
{
  ++sites->current_index;
  if (sites->current_index >= sites->number_of_io_sites) return 0;
  if (sites->use_list)
    *rank = sites->list[sites->current_index];
  else
    *rank = ++sites->current_rank;
  return 1;
}

uint64_t DML_max_buf_sites(size_t size, int factor)
{
  const uint64_t f = factor > 0 ? static_cast<uint64_t>(factor) : 1;
  // Rounds down to a multiple of factor: size 1000 and factor 3 give 1048576 / 3000 = 349 groups,
  // hence 1047 sites.
  const uint64_t n = f * (dml_buf_bytes / (static_cast<uint64_t>(size > 0 ? size : 1) * f));
  // A datum larger than the buffer still moves, one site at a time.
  return n > 0 ? n : f;
}

char* DML_allocate_buf(size_t size, uint64_t nsites)
{
  if (nsites == 0) return nullptr;
  const size_t datum = size > 0 ? size : 1;
  if (nsites > SIZE_MAX / datum) return nullptr;
  // Page-aligned: the kernel's copies to and from a buffer that is not
  // aligned to the cache line run several times slower on some machines.
  constexpr size_t page = 4096;
  const size_t bytes = static_cast<size_t>(nsites) * datum;
  if (bytes > SIZE_MAX - page) return nullptr;
  // aligned_alloc wants a size that is a multiple of the alignment, so 5000 bytes become 8192. The
  // check above keeps this rounding from overflowing. Release the buffer with free.
  auto* buf = static_cast<char*>(std::aligned_alloc(page, (bytes + page - 1) / page * page));
  if (buf != nullptr) std::memset(buf, 0, bytes);
  return buf;
}

// A message is the datum followed by a 32-bit site rank.
size_t DML_msg_sizeof(size_t size)
{
  return size + sizeof(uint32_t);
}

char* DML_allocate_msg(size_t size, const char* myname, int this_node)
{
  char* msg = static_cast<char*>(std::calloc(1, DML_msg_sizeof(size)));
  if (msg == nullptr) std::printf("%s(%d) can't malloc msg\n", myname, this_node);
  return msg;
}

char* DML_msg_datum(char* msg, size_t /*size*/)
{
  return msg;
}

// The address need not be aligned for a 32-bit integer, since size can be any number of bytes, so
// move the rank with memcpy.
char* DML_msg_rank(char* msg, size_t size)
{
  return msg + size;
}
