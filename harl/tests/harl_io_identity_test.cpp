// A single-file record file does not depend on the number of nodes that
// wrote it: the run on one node leaves a reference file that the runs on
// more nodes compare with, byte for byte except for the record dates. In
// every run the parallel mode writes the same bytes as the serial mode.

#include "harl.h"
#include "harl_io_support.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace harl_test;

const Kind* const kinds[] = {&gauge_d, &gauge_f, &propagator, &lattice_value, &odd_words, &wide_site};

void write(const std::string& path, int serpar, std::vector<Harl_RecordInfo*>& infos)
{
  Harl_String* fx = Harl_string_create();
  Harl_string_set(fx, "<identity/>");
  Harl_WriterOptions opts{serpar, 1, 1, nullptr};
  Harl_Layout l = layout();
  Harl_Writer* w = Harl_open_write(fx, path.c_str(), Harl_SINGLEFILE, &l, &opts);
  ASSERT_NE(w, nullptr);
  for (size_t i = 0; i < std::size(kinds); ++i) {
    const Kind& k = *kinds[i];
    Field f(k, 70 + i);
    EXPECT_EQ(Harl_write(w, infos[i], fx, Field::get, k.datum_size(), k.word_size, &f), Harl_OK);
  }
  EXPECT_EQ(Harl_close_write(w), Harl_OK);
  Harl_string_destroy(fx);
}

// The file's bytes with the text of every date element blanked.
std::vector<unsigned char> without_dates(std::vector<unsigned char> b)
{
  const std::string open = "<date>";
  const std::string close = "</date>";
  std::string s(b.begin(), b.end());
  for (size_t at = s.find(open); at != std::string::npos; at = s.find(open, at + 1)) {
    const size_t end = s.find(close, at);
    if (end == std::string::npos) break;
    for (size_t i = at + open.size(); i < end; ++i) b[i] = '#';
  }
  return b;
}

TEST(HarlIdentity, SingleFileBytesDoNotDependOnTheNodesOrTheMode)
{
  const int lat[4] = {4, 4, 4, 8};
  set_layout_for_nodes(lat);
  ScratchDir dir;
  std::vector<Harl_RecordInfo*> infos;
  for (const Kind* k : kinds)
    infos.push_back(Harl_create_record_info(k->globaldata, k->datatype, k->precision, k->colors, k->spins, k->typesize,
                                            k->datacount));
  const std::string serial = dir.file("serial");
  const std::string parallel = dir.file("parallel");
  write(serial, Harl_SERIAL, infos);
  write(parallel, Harl_PARALLEL, infos);
  for (Harl_RecordInfo* ri : infos) Harl_destroy_record_info(ri);
  if (this_node() == 0) {
    const std::vector<unsigned char> mine = file_bytes(serial);
    EXPECT_GT(mine.size(), volume() * gauge_d.datum_size());
    EXPECT_EQ(file_bytes(parallel), mine) << "parallel and serial files differ";
    const std::string ref = std::string(HARL_TEST_REF_DIR) + "/harl_identity_reference.lime";
    if (number_of_nodes() == 1) {
      std::vector<LimeRec> recs = read_lime(serial);
      write_lime(ref, recs);
      EXPECT_EQ(file_bytes(ref), mine);
    } else {
      ASSERT_TRUE(file_exists(ref)) << "the one-node run writes " << ref;
      EXPECT_EQ(without_dates(file_bytes(ref)), without_dates(mine))
          << "the file written on " << number_of_nodes() << " nodes differs from the one written on one";
    }
  }
  EXPECT_TRUE(all_nodes(!::testing::Test::HasFailure()));
}

} // namespace
