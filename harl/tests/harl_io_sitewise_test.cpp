// Site-by-site writing and reading of one field record, sites in an order
// unrelated to any file's, in every volume format; the record reads back
// whole and site by site with the writer's checksum.

#include "harl_io.h"
#include "harl_io_support.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace harl_test;

// The name becomes the test's suffix, and pairs chooses pair_ionode over DML_io_node as the map
// from a node to its I/O node.
struct Case {
  const char* name;
  int volfmt;
  int serpar;
  bool pairs;
};

class HarlSitewise : public ::testing::TestWithParam<Case> {};

// Gives a permutation of all ranks from 0 to volume() - 1. The generator is seeded by the argument
// alone, so every node that passes the same seed walks the sites in the same order.
std::vector<uint32_t> shuffled_ranks(unsigned seed)
{
  std::vector<uint32_t> ranks(volume());
  std::iota(ranks.begin(), ranks.end(), 0u);
  std::mt19937 gen(seed);
  std::shuffle(ranks.begin(), ranks.end(), gen);
  return ranks;
}

TEST_P(HarlSitewise, SitesWrittenInAnyOrderReadBackWholeAndSiteBySite)
{
  const Case& c = GetParam();
  const int lat[4] = {4, 4, 4, 8};
  set_layout_for_nodes(lat);
  ScratchDir dir;
  const std::string path = dir.file("sitewise");
  int (*ionode)(int) = c.pairs ? pair_ionode : DML_io_node;
  const Kind& k = gauge_d;
  Field field(k, 90);

  Harl_String* x = Harl_string_create();
  Harl_string_set(x, "<sitewise/>");
  Harl_Layout l = layout();
  Harl_WriterOptions wopts{c.serpar, 1, 1, nullptr};
  int status = 0;
  Harl_Writer* w = Harl_open_write_io(x, path.c_str(), c.volfmt, &l, &wopts, ionode, DML_master_io_node, &status);
  ASSERT_NE(w, nullptr) << status;
  Harl_RecordInfo* ri = Harl_create_record_info(0, k.datatype, k.precision, 3, 4, k.typesize, k.datacount);
  int mb = 1;
  int me = 0;
  ASSERT_EQ(DML_agree_status(Harl_write_record_info(w, ri, k.datum_size(), k.word_size, x, &mb, &me)), Harl_OK);
  // Outside the master, a serial write sets both message flags itself instead of using what the
  // record info step left in them. With begin and end both set, the binary record is a whole
  // message of its own.
  if (w->layout->this_node != w->layout->master_io_node && w->serpar == Harl_SERIAL) {
    mb = 1;
    me = 1;
  }
  DML_Checksum wsum;
  ASSERT_EQ(Harl_init_write_field(w, mb, me, 0, k.datum_size(), &wsum,
                                  w->ildgstyle ? Harl_LIME_ILDG_BINARY_DATA : Harl_LIME_BINARY_DATA),
            Harl_OK);
  // Every node goes through the full permutation, 512 ranks for this lattice, and not just the
  // ranks of its own sites.
  for (uint32_t r : shuffled_ranks(5))
    ASSERT_EQ(Harl_seek_write_field_datum(w, r, Field::get, k.datacount, k.datum_size(), k.word_size, &field), Harl_OK);
  uint64_t nbytes = 0;
  EXPECT_EQ(Harl_close_write_field(w, &nbytes), Harl_OK);
  // Each node has its own byte count, so the counts are summed before the comparison with the size
  // of the whole field.
  DML_sum_uint64_t(&nbytes);
  EXPECT_EQ(nbytes, volume() * k.datum_size());
  // The nodes' partial checksums have to be combined before the record is written, and before suma
  // and sumb are taken for the comparison with the reader.
  DML_checksum_combine(&w->last_checksum);
  EXPECT_EQ(DML_agree_status(Harl_write_checksum(w, &w->last_checksum)), Harl_OK);
  const uint32_t suma = Harl_get_writer_last_checksuma(w);
  const uint32_t sumb = Harl_get_writer_last_checksumb(w);
  EXPECT_EQ(Harl_close_write(w), Harl_OK);
  Harl_destroy_record_info(ri);

  // Whole-record reading of the site-by-site file.
  Harl_ReaderOptions ropts{c.serpar, Harl_VOLFMT_UNKNOWN};
  // The options leave the volume format unknown, so the reader has to find it from the file.
  Harl_Reader* r = Harl_open_read_io(x, path.c_str(), &l, &ropts, ionode, DML_master_io_node, &status);
  ASSERT_NE(r, nullptr) << status;
  Harl_RecordInfo got;
  ASSERT_EQ(Harl_read_record_info(r, &got, nullptr), Harl_OK);
  // Starts zeroed, so equality with the written field can only come from data that was read.
  Field whole(k);
  ASSERT_EQ(Harl_read_record_data(r, Field::put, k.datum_size(), k.word_size, &whole), Harl_OK);
  EXPECT_EQ(whole.bytes, field.bytes);
  EXPECT_EQ(Harl_get_reader_last_checksuma(r), suma);
  EXPECT_EQ(Harl_get_reader_last_checksumb(r), sumb);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);

  // Site-by-site reading in another order.
  r = Harl_open_read_io(x, path.c_str(), &l, &ropts, ionode, DML_master_io_node, &status);
  ASSERT_NE(r, nullptr) << status;
  ASSERT_EQ(Harl_read_record_info(r, &got, nullptr), Harl_OK);
  DML_Checksum rsum;
  // The writer chose one of these two types by its ildgstyle, and the reader accepts either.
  const char* const binary[] = {Harl_LIME_BINARY_DATA, Harl_LIME_ILDG_BINARY_DATA};
  const char* type = nullptr;
  ASSERT_EQ(Harl_init_read_field(r, 0, k.datum_size(), binary, 2, &rsum, &type), Harl_OK);
  Field sites(k);
  // Seed 6 instead of the writer's 5, so the reading order does not depend on the writing order.
  for (uint32_t rank : shuffled_ranks(6))
    ASSERT_EQ(Harl_seek_read_field_datum(r, rank, Field::put, k.datacount, k.datum_size(), k.word_size, &sites),
              Harl_OK);
  EXPECT_EQ(Harl_close_read_field(r, &nbytes), Harl_OK);
  DML_sum_uint64_t(&nbytes);
  EXPECT_EQ(nbytes, volume() * k.datum_size());
  EXPECT_EQ(Harl_finish_read_field(r), Harl_OK);
  EXPECT_EQ(sites.bytes, field.bytes);
  // The file holds one record. Anything the field steps had left unread would show up here in
  // place of the end of file.
  EXPECT_EQ(Harl_read_record_info(r, &got, nullptr), Harl_END_OF_FILE);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_string_destroy(x);
  // A failure on one node makes the test fail on all of them. The call is collective, so every
  // node must reach it.
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

const Case cases[] = {
    {"single_serial", Harl_SINGLEFILE, Harl_SERIAL, false},
    {"single_parallel", Harl_SINGLEFILE, Harl_PARALLEL, false},
    {"multi", Harl_MULTIFILE, Harl_SERIAL, false},
    {"part_pairs", Harl_PARTFILE, Harl_SERIAL, true},
};

INSTANTIATE_TEST_SUITE_P(Formats, HarlSitewise, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
