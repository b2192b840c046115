// Round trips of record files through the writer and reader on the job's
// nodes, in every volume format, checked bit for bit on every node and, on
// node 0, against an independent reading of the files' bytes.

#include "harl_io.h"
#include "harl_io_support.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace harl_test;

// Writes one record of each kind in a given file format, checks the resulting files on node 0 and
// reads them back on all nodes. The test runs write_all, check_files and read_back in that order,
// and Written carries the writer's checksums to the two later steps. All three walk through kinds
// in the same order with seeds counting up from 1, and regenerate the expected data from kind and
// seed, so a change to the order or the seeds in one must be made in all.
struct Format {
  const char* name;
  int volfmt;
  int serpar;
  bool pairs;  // partition of two nodes per I/O node
};

const Format formats[] = {
    {"single_serial", Harl_SINGLEFILE, Harl_SERIAL, false},
    {"single_parallel", Harl_SINGLEFILE, Harl_PARALLEL, false},
    {"multi", Harl_MULTIFILE, Harl_SERIAL, false},
    {"part_own", Harl_PARTFILE, Harl_SERIAL, false},
    {"part_pairs", Harl_PARTFILE, Harl_SERIAL, true},
};

// The order matters: the two gauge kinds come first because the first other kind ends the ILDG
// style for the rest of the file. A gauge kind placed later would be expected as plain binary
// data.
const Kind* const kinds[] = {&gauge_d, &gauge_f, &propagator, &lattice_value, &odd_words, &wide_site};

// Returns a pointer to the function that maps a node to its I/O node. Writing, checking and
// reading must use the same one, or they would disagree on which nodes own files and which sites
// these hold.
int (*ionode_of(const Format& f))(int) { return f.pairs ? pair_ionode : DML_io_node; }

const char* const file_xml_text = "<?xml version=\"1.0\"?>\n<tamrik><test>round trip</test></tamrik>";
const char* const lfn_text = "lfn://harl/test/config-1";

// For gauge_d this gives <record><kind>gauge_d</kind></record>; naming the kind lets the checks
// notice record XML attached to the wrong record.
std::string record_xml_text(const Kind& k) { return std::string("<record><kind>") + k.name + "</kind></record>"; }

// Entry i belongs to kinds[i]. The vector stays empty if the file could not be opened, so it may
// be indexed only once write_all is known to have passed.
struct Written {
  std::vector<Pair> checksums;  // the writer's, per record
};

// Writes one record of each kind, seeds 1, 2, ...
Written write_all(const std::string& path, const Format& f)
{
  Written out;
  Harl_String* fx = Harl_string_create();
  Harl_string_set(fx, file_xml_text);
  Harl_String* lfn = Harl_string_create();
  Harl_string_set(lfn, lfn_text);
  Harl_WriterOptions opts{f.serpar, 1, 1, lfn};
  Harl_Layout l = layout();
  int status = 0;
  Harl_Writer* w = Harl_open_write_io(fx, path.c_str(), f.volfmt, &l, &opts, ionode_of(f), DML_master_io_node, &status);
  Harl_string_destroy(lfn);
  Harl_string_destroy(fx);
  EXPECT_NE(w, nullptr) << "status " << status;
  // The function returns a value, so ASSERT cannot be used; the failure recorded above makes the
  // test stop before anyone indexes the empty checksums.
  if (w == nullptr) return out;
  uint64_t seed = 1;
  for (const Kind* k : kinds) {
    Field field(*k, seed++);
    Harl_RecordInfo* ri =
        Harl_create_record_info(k->globaldata, k->datatype, k->precision, k->colors, k->spins, k->typesize, k->datacount);
    Harl_String* rx = Harl_string_create();
    Harl_string_set(rx, record_xml_text(*k).c_str());
    EXPECT_EQ(Harl_write(w, ri, rx, Field::get, k->datum_size(), k->word_size, &field), Harl_OK) << k->name;
    // Must be fetched before the next write, since the writer reports the sums of its last record
    // only.
    out.checksums.push_back({Harl_get_writer_last_checksuma(w), Harl_get_writer_last_checksumb(w)});
    Harl_string_destroy(rx);
    Harl_destroy_record_info(ri);
  }
  EXPECT_EQ(Harl_close_write(w), Harl_OK);
  return out;
}

// The sites of a volume file: every site of the lattice for a single file,
// a node's sites in index order for multi-file, the partition's sites in
// ascending rank for a partition file.
std::vector<uint32_t> expected_ranks(int volfmt, int file_node, int (*ionode)(int))
{
  std::vector<uint32_t> ranks;
  // Rank order over the whole lattice: 0 to 511 for 4 4 4 8, whichever node holds each site.
  if (volfmt == Harl_SINGLEFILE) {
    for (uint32_t r = 0; r < volume(); ++r) ranks.push_back(r);
    return ranks;
  }
  for (int n = 0; n < number_of_nodes(); ++n) {
    // A multi-file volume belongs to one node; a partition file gathers every node whose I/O node
    // is file_node, two of them with pair_ionode.
    if (volfmt == Harl_MULTIFILE ? n != file_node : ionode(n) != file_node) continue;
    for (int i = 0; i < sites_per_node(); ++i) {
      int c[4];
      coords_of(c, n, i);
      ranks.push_back(rank_of(c));
    }
  }
  // The loop collects the sites node after node, so ranks of different nodes have to be merged
  // into ascending order. The multi-file list must stay in index order and is left alone.
  if (volfmt == Harl_PARTFILE) std::sort(ranks.begin(), ranks.end());
  return ranks;
}

struct Expect {
  std::string type;
  bool mb;
  bool me;
};

// ASSERT leaves only this function, so the caller has to look at HasFailure itself. The size is
// compared first because the loop indexes recs by the positions in want.
void expect_records(const std::vector<LimeRec>& recs, const std::vector<Expect>& want, const std::string& file)
{
  ASSERT_EQ(recs.size(), want.size()) << file;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(recs[i].type, want[i].type) << file << " record " << i;
    EXPECT_EQ(recs[i].mb, want[i].mb) << file << " record " << i << " " << want[i].type;
    EXPECT_EQ(recs[i].me, want[i].me) << file << " record " << i << " " << want[i].type;
  }
}

// Node 0 reads the files written by write_all and checks every record, site
// list, byte and checksum against what the layout and the data generator
// say they must be.
void check_files(const std::string& path, const Format& f, const Written& written)
{
  // One node writes a single file whatever format was requested, and the expectations follow that.
  const int volfmt = number_of_nodes() == 1 ? Harl_SINGLEFILE : f.volfmt;
  int (*ionode)(int) = ionode_of(f);
  std::vector<int> file_nodes;
  for (int n = 0; n < number_of_nodes(); ++n) {
    // The nodes that own a file: node 0 for a single file, each node for multi-file, and in a
    // partition format the nodes that are their own I/O node.
    if (volfmt == Harl_SINGLEFILE ? n == 0 : volfmt == Harl_MULTIFILE ? true : ionode(n) == n) file_nodes.push_back(n);
  }
  // Looks for files that should not exist as well as for those that should, so a node without a
  // file of its own must not have left one behind.
  for (int n = 0; n < number_of_nodes(); ++n) {
    char* name = Harl_filename_edit(path.c_str(), volfmt, n);
    const bool has = std::find(file_nodes.begin(), file_nodes.end(), n) != file_nodes.end();
    if (volfmt != Harl_SINGLEFILE || n == 0) {
      EXPECT_EQ(file_exists(name), has) << name;
    }
    std::free(name);
  }

  std::vector<std::vector<LimeRec>> files;
  for (int n : file_nodes) {
    char* name = Harl_filename_edit(path.c_str(), volfmt, n);
    files.push_back(read_lime(name));
    const bool master = n == 0;
    std::vector<Expect> want;
    if (master) {
      want.push_back({Harl_LIME_PRIVATE_FILE_XML, true, false});
      if (volfmt != Harl_SINGLEFILE) want.push_back({Harl_LIME_SITELIST, false, false});
      want.push_back({Harl_LIME_FILE_XML, false, true});
    } else {
      // Files of other nodes have no metadata, and each of their records is a complete message
      // with both flags set.
      want.push_back({Harl_LIME_SITELIST, true, true});
    }
    // The ILDG flag holds for the two gauge records and is cancelled by the
    // propagator, on the master and in every volume file alike.
    bool ildg = true;
    for (const Kind* k : kinds) {
      if (std::strcmp(k->datatype, "Fenn_D3_ColorMatrix") != 0 && std::strcmp(k->datatype, "Fenn_F3_ColorMatrix") != 0)
        ildg = false;
      const char* bin = ildg ? Harl_LIME_ILDG_BINARY_DATA : Harl_LIME_BINARY_DATA;
      if (master) {
        want.push_back({Harl_LIME_PRIVATE_RECORD_XML, true, false});
        want.push_back({Harl_LIME_RECORD_XML, false, false});
        if (ildg) {
          want.push_back({Harl_LIME_ILDG_FORMAT, false, false});
          want.push_back({Harl_LIME_ILDG_DATA_LFN, false, false});
        }
        want.push_back({bin, false, false});
        want.push_back({Harl_LIME_CHECKSUM, false, true});
      } else if (!k->globaldata) {
        // Global data is stored once, in the master's file, so the other files get a record only
        // for kinds with data per site.
        want.push_back({bin, true, true});
      }
    }
    expect_records(files.back(), want, name);
    std::free(name);
  }
  // What follows picks records by position, which makes sense only if the sequence of types above
  // was right.
  if (::testing::Test::HasFailure()) return;

  // Site lists.
  std::vector<std::vector<uint32_t>> ranks;
  for (size_t j = 0; j < file_nodes.size(); ++j) {
    ranks.push_back(expected_ranks(volfmt, file_nodes[j], ionode));
    if (volfmt == Harl_SINGLEFILE) continue;
    // On the master the site list comes after the private file XML, elsewhere it is the first
    // record.
    const LimeRec& sl = files[j][file_nodes[j] == 0 ? 1 : 0];
    EXPECT_EQ(parse_sitelist(sl.data), ranks.back()) << "site list of node " << file_nodes[j];
  }

  // Metadata of the master's file.
  const std::vector<LimeRec>& m = files[0];
  EXPECT_EQ(m[volfmt == Harl_SINGLEFILE ? 1 : 2].text(), file_xml_text);
  const std::string pfx = m[0].text();
  EXPECT_NE(pfx.find("<spacetime>4</spacetime>"), std::string::npos) << pfx;
  EXPECT_NE(pfx.find("<dims>4 4 4 8 </dims>"), std::string::npos) << pfx;
  EXPECT_NE(pfx.find("<volfmt>" + std::to_string(volfmt) + "</volfmt>"), std::string::npos) << pfx;

  // Per record: binary bytes, ILDG records, checksum recomputed from bytes.
  size_t at = volfmt == Harl_SINGLEFILE ? 2 : 3;
  // Next binary record in each file but the master's, starting at 1 to pass the site list. The
  // master's position is kept in at, because its records are interleaved with metadata.
  std::vector<size_t> other_at(files.size(), 1);
  uint64_t seed = 1;
  for (size_t rec = 0; rec < std::size(kinds); ++rec, ++seed) {
    const Kind& k = *kinds[rec];
    const size_t size = k.datum_size();
    EXPECT_NE(m[at].text().find(std::string("<datatype>") + k.datatype + "</datatype>"), std::string::npos);
    EXPECT_EQ(m[at + 1].text(), record_xml_text(k));
    // Past the two XML records, at rests on the ILDG format if there is one, otherwise on the
    // binary data.
    at += 2;
    if (m[at].type == Harl_LIME_ILDG_FORMAT) {
      const std::string fmt = m[at].text();
      EXPECT_NE(fmt.find(std::string("<precision>") + (k.word_size == 8 ? "64" : "32") + "</precision>"),
                std::string::npos)
          << fmt;
      EXPECT_NE(fmt.find("<lt>8</lt>"), std::string::npos) << fmt;
      EXPECT_EQ(m[at + 1].text(), lfn_text);
      at += 2;
    }
    Pair total;
    for (size_t j = 0; j < files.size(); ++j) {
      const LimeRec* bin = nullptr;
      std::vector<uint32_t> r = ranks[j];
      if (k.globaldata) {
        if (j != 0) continue;
        bin = &m[at];
        // Global data is a single datum and enters the checksum with rank 0, although its contents
        // are generated with rank_global.
        r = {0};
      } else {
        // The position advances only here, for data per site, so global kinds do not shift the
        // other files out of step.
        bin = j == 0 ? &m[at] : &files[j][other_at[j]++];
      }
      // For gauge_d in a single file this is 512 * 576 = 294912 bytes. It must hold before memcmp
      // runs through the record.
      ASSERT_EQ(bin->data.size(), r.size() * size) << k.name << " in file of node " << file_nodes[j];
      for (size_t i = 0; i < r.size(); ++i) {
        const std::vector<unsigned char> d = file_datum(k, k.globaldata ? rank_global : r[i], seed);
        ASSERT_EQ(std::memcmp(bin->data.data() + i * size, d.data(), size), 0)
            << k.name << " site " << r[i] << " in file of node " << file_nodes[j];
      }
      // The ranks are those in the whole lattice, not positions in the file. Each file's share is
      // therefore the same as in a single file, and XOR joins the shares in any order.
      const Pair p = checksum_of(bin->data.data(), size, r);
      total.a ^= p.a;
      total.b ^= p.b;
    }
    Pair recorded;
    ASSERT_TRUE(parse_checksum(m[at + 1].text(), &recorded)) << m[at + 1].text();
    EXPECT_EQ(recorded.a, total.a) << k.name;
    EXPECT_EQ(recorded.b, total.b) << k.name;
    // Three sums must agree: the one recomputed from the bytes, the one recorded in the file and
    // the one the writer reported.
    EXPECT_EQ(written.checksums[rec].a, total.a) << k.name;
    EXPECT_EQ(written.checksums[rec].b, total.b) << k.name;
    // Steps over the binary data and its checksum to the next record's private XML.
    at += 2;
  }
}

void read_back(const std::string& path, const Format& f, const Written& written)
{
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  // The volume format is given as unknown, and the reader is expected below to report the one the
  // file was written in.
  Harl_ReaderOptions opts{f.serpar, Harl_VOLFMT_UNKNOWN};
  int status = 0;
  Harl_Reader* r = Harl_open_read_io(fx, path.c_str(), &l, &opts, ionode_of(f), DML_master_io_node, &status);
  ASSERT_NE(r, nullptr) << "status " << status;
  EXPECT_STREQ(Harl_string_ptr(fx), file_xml_text);
  EXPECT_EQ(Harl_get_read_volfmt(r), number_of_nodes() == 1 ? Harl_SINGLEFILE : f.volfmt);
  EXPECT_EQ(Harl_get_read_format(r), Harl_FORMAT_NATIVE);
  uint64_t seed = 1;
  for (size_t rec = 0; rec < std::size(kinds); ++rec, ++seed) {
    const Kind& k = *kinds[rec];
    Harl_RecordInfo ri;
    Harl_String* rx = Harl_string_create();
    ASSERT_EQ(Harl_read_record_info(r, &ri, rx), Harl_OK) << k.name;
    EXPECT_STREQ(Harl_get_datatype(&ri), k.datatype);
    EXPECT_STREQ(Harl_get_precision(&ri), k.precision);
    EXPECT_EQ(Harl_get_globaldata(&ri), k.globaldata);
    EXPECT_EQ(Harl_get_typesize(&ri), k.typesize);
    EXPECT_EQ(Harl_get_datacount(&ri), k.datacount);
    EXPECT_EQ(Harl_string_ptr(rx), record_xml_text(k));
    Harl_string_destroy(rx);
    // The flag is not reset once set, and the name read last stays.
    EXPECT_EQ(Harl_get_ildgstyle(r), 1);
    EXPECT_STREQ(Harl_get_ILDG_LFN(r), lfn_text);
    Field in(k);
    ASSERT_EQ(Harl_read_record_data(r, Field::put, k.datum_size(), k.word_size, &in), Harl_OK) << k.name;
    const Field want(k, seed);
    EXPECT_EQ(in.bytes, want.bytes) << k.name << " on node " << this_node();
    // Compared on every node, each with the sums its own writer reported, so all nodes must hold
    // the full checksum and not just their share.
    EXPECT_EQ(Harl_get_reader_last_checksuma(r), written.checksums[rec].a) << k.name;
    EXPECT_EQ(Harl_get_reader_last_checksumb(r), written.checksums[rec].b) << k.name;
  }
  Harl_RecordInfo ri;
  // No record may be left after the last kind.
  EXPECT_EQ(Harl_read_record_info(r, &ri, nullptr), Harl_END_OF_FILE);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_string_destroy(fx);
}

// Takes the format as its parameter and keeps no state; the layout and scratch directory are set
// up in the test body.
class HarlRoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(HarlRoundTrip, EveryKindComesBackBitForBitWithTheWritersChecksum)
{
  const int lat[4] = {4, 4, 4, 8};
  set_layout_for_nodes(lat);
  ScratchDir dir;
  const std::string path = dir.file("cfg");
  const Format& f = GetParam();
  const Written written = write_all(path, f);
  // All nodes must stop together: if one left the test alone, the others would wait for it in the
  // collective calls that follow.
  ASSERT_TRUE(all_nodes(!::testing::Test::HasFailure()));
  // Only node 0 enters check_files, so nothing in there may be collective. The all_nodes call
  // after it lets the other nodes wait for the result and share it.
  if (this_node() == 0) check_files(path, f, written);
  ASSERT_TRUE(all_nodes(!::testing::Test::HasFailure())) << "the files on node 0 are not as written";
  read_back(path, f, written);
  EXPECT_TRUE(all_nodes(!::testing::Test::HasFailure()));
}

// The format's name becomes part of the test name, so it may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, HarlRoundTrip, ::testing::ValuesIn(formats),
                         [](const ::testing::TestParamInfo<Format>& i) { return std::string(i.param.name); });

} // namespace
