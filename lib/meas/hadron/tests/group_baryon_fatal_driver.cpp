// One refused GROUP_BARYON input per case name (argv[1]): bad definition
// texts, operators without quark terms, signs, versions, dilution records
// and reorderings. The registration checks the status and the first line.

#include "fill_fixture.h"
#include "testing/case_driver.h"

#include "init/handle.h"
#include "meas/hadron/group_baryon_operator_w.h"

#include "fenn/layout.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace GB = Tamrik::GroupBaryonOperatorEnv;

// A sound definition, line by line; each text case changes one line.
const std::map<int, std::string> good = {
    {1, "4 4 4 8"}, {2, "1"}, {3, "0 1 2"},          {4, "0"},         {5, "1 1 1"},   {6, "1"},
    {7, "0 op0"},   {8, "1"}, {9, "0 1 2 3 0 0 0 1 1"}, {10, "0 1.0 0.0"}, {11, "f0 f1 f2"},
};

// line counts from 1, like the keys of good. A line that good does not have, such as 12, is added
// at the end.
struct TextCase {
  int line;
  const char* text; // nullptr drops the line and all after it
};

// The key is the case name and also goes into the name of the file written. Some rows are near
// misses: 1.0x starts as a valid number, nan can be read as a floating-point value but is not
// finite, and ordering 0 1 3 has three distinct entries of which one exceeds 2.
const std::map<std::string, TextCase> text_cases = {
    {"orderings_zero", {2, "0"}},
    {"ordering_repeat", {3, "0 0 2"}},
    {"ordering_range", {3, "0 1 3"}},
    {"count_too_big", {6, "1000000"}},
    {"solution_count", {5, "-1 1 1"}},
    {"elem_index", {10, "1 1.0 0.0"}},
    {"spin_range", {9, "0 5 2 3 0 0 0 1 1"}},
    {"disp_range", {9, "0 1 2 3 4 0 0 1 1"}},
    {"disp_length", {9, "0 1 2 3 1 0 0 9 1"}},
    {"not_integer", {2, "one"}},
    {"not_number", {10, "0 1.0x 0.0"}},
    {"not_finite", {10, "0 nan 0.0"}},
    {"truncated_names", {11, nullptr}},
    {"truncated_block", {9, nullptr}},
    {"trailing", {12, "extra"}},
    {"lattice", {1, "4 4 4 16"}},
    {"empty", {1, nullptr}},
};

std::string definition(const TextCase& c) {
  std::ostringstream t;
  for (int l = 1; l <= 12; ++l) {
    if (l == c.line && c.text == nullptr) break;
    if (l == c.line) {
      t << c.text << "\n";
    } else if (good.count(l)) {
      t << good.at(l) << "\n";
    }
  }
  return t.str();
}

Fenn::multi1d<Fenn::LatticeColorMatrix> unitLinks() {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  return u;
}

// Calls the reader directly, without the factory. The record is filled by hand with just the file
// name, a zeroed four-entry lattice size and unit links.
void readText(const std::string& file) {
  GB::Params p;
  p.InputFileName = file;
  p.LattSize.resize(4);
  p.LattSize = 0;
  p.gauge.u = unitLinks();
  Fenn::multi1d<GB::GroupBaryonOp> ops_a, ops_b;
  Fenn::multi1d<GB::GroupBaryonQQQ> qqq_a, qqq_b;
  GB::ReadTextInput(p, ops_a, ops_b, qqq_a, qqq_b);
}

// A complete parameter record in which only the word VERSION is still to be filled in.
const char* params_v2 =
    "<BaryonOperator><Param><Name>fatal_set</Name><version>VERSION</version><LattSize>4 4 4 8</LattSize>"
    "<Baryon_type>N</Baryon_type>"
    "<SourceSmearing><version>6</version><Source><version>1</version><SourceType>POINT_SOURCE</SourceType>"
    "<j_decay>3</j_decay></Source></SourceSmearing>"
    "<SinkSmearing><version>5</version><Sink><version>1</version><SinkType>POINT_SINK</SinkType>"
    "<j_decay>3</j_decay></Sink></SinkSmearing>"
    "<LinkSmearing><LinkSmearingType>NONE</LinkSmearingType></LinkSmearing>"
    "<InputFileName>none</InputFileName></Param>"
    "<Cfg><cfg_type>UNIT</cfg_type><cfg_file>none</cfg_file></Cfg></BaryonOperator>";

Tamrik::BaryonOperator<Fenn::LatticeFermion>* fromFactory(const std::string& version) {
  std::string text = params_v2;
  // 7 is the length of the word VERSION. The search is case-sensitive, so it passes over the
  // lower-case version tags.
  text.replace(text.find("VERSION"), 7, version);
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  return Tamrik::TheBaryonOperatorFactory::Instance().createObject("GROUP_BARYON", xml, "/BaryonOperator",
                                                                   unitLinks());
}

// A sound record: period 1 and offset 0 in the three spatial directions, one spin and one colour.
// Each dil_ case below changes a single field before handing it to the operator, so the refusal
// can be tied to that field.
GB::Params::dilution_t dilution() {
  GB::Params::dilution_t d;
  d.spatial_mask_size.resize(3);
  d.spatial_mask_size = 1;
  d.spatial_mask.resize(1);
  d.spatial_mask[0].resize(3);
  d.spatial_mask[0] = 0;
  d.spin_mask.resize(1);
  d.spin_mask = 0;
  d.color_mask.resize(1);
  d.color_mask = 0;
  d.ran_seed = 7;
  return d;
}

int run(const std::string& c) {
  GB::registerAll();
  // Names in the text table are tried first; the others go through the chain of comparisons below.
  const auto tc = text_cases.find(c);
  if (tc != text_cases.end()) {
    // A file name per case keeps cases run in the same directory from overwriting one another's
    // input.
    const std::string file = "gb_bad_" + c + ".txt";
    // One node writes, since several ranks writing the same file would collide. The stream is
    // closed at the end of this block, before readText opens the file.
    if (Fenn::Layout::primaryNode()) {
      std::ofstream f(file);
      f << definition(tc->second);
    }
    readText(file);
    return 0;
  }
  Fenn::LatticeFermion q = Fenn::zero;
  GB::GroupBaryonQQQ op;
  GB::Params::dilution_t d = dilution();
  if (c == "missing_file") {
    readText("gb_no_such_file.txt");
  } else if (c == "no_quarks") {
    // Version 2 is the accepted one, so creation is meant to succeed and the call on the next line
    // to be refused.
    Tamrik::Handle<Tamrik::BaryonOperator<Fenn::LatticeFermion>> b(fromFactory("2"));
    (*b)(q, q, q, Tamrik::PLUS);
  } else if (c == "no_quarks_one") {
    Tamrik::Handle<Tamrik::BaryonOperator<Fenn::LatticeFermion>> b(fromFactory("2"));
    (*b)(q, q, q, 0, Tamrik::MINUS);
  } else if (c == "isign") {
    Tamrik::Handle<Tamrik::BaryonOperator<Fenn::LatticeFermion>> b(fromFactory("2"));
    (*b)(q, q, q, static_cast<Tamrik::PlusMinus>(0));
  } else if (c == "version_1") {
    // The refusal is expected during creation, so the result is not used.
    fromFactory("1");
  } else if (c == "version_3") {
    fromFactory("3");
  } else if (c == "dil_size") {
    d.spatial_mask_size.resize(2);
    op(d);
  } else if (c == "dil_mask") {
    d.spatial_mask.resize(0);
    op(d);
  } else if (c == "dil_color") {
    // 3 is the first value past the colours 0 to 2; dil_spin likewise uses 4, past the spins 0 to
    // 3.
    d.color_mask = 3;
    op(d);
  } else if (c == "dil_spin") {
    d.spin_mask = 4;
    op(d);
  } else if (c == "dil_period") {
    d.spatial_mask_size[1] = 0;
    op(d);
  } else if (c == "dil_t_source") {
    // The time extent is 8, so the last valid slice is 7.
    d.t_source = 8;
    op(d);
  } else if (c == "dilswap") {
    // Three values have six orderings, numbered from 0, so 6 is the first out of range.
    GB::DilSwap(6, 10, 20, 30, 0);
  } else if (c == "dilswapinv") {
    GB::DilSwapInv(6, 10, 20, 30, 0);
  } else if (c == "dilswap_entry") {
    // Here the ordering, 2, is in range and the last argument is at fault: 3 is past the entries 0
    // to 2.
    GB::DilSwap(2, 10, 20, 30, 3);
  } else if (c == "serialize_shape") {
    // Two cells, the second holding two arrays where the first holds one.
    GB::BaryonOperator_t r;
    r.insertions.resize(1);
    r.insertions[0].grid.resize(1, 1, 2);
    r.insertions[0].grid(0, 0, 0).values.resize(1);
    r.insertions[0].grid(0, 0, 0).values[0].resize(1, 2);
    // Every array is 1 by 2, so the number of arrays per cell is the only mismatch.
    r.insertions[0].grid(0, 0, 1).values.resize(2);
    r.insertions[0].grid(0, 0, 1).values[0].resize(1, 2);
    r.insertions[0].grid(0, 0, 1).values[1].resize(1, 2);
    r.serialize();
  } else if (c == "serialize_empty") {
    // A default-constructed record, with no insertions added.
    GB::BaryonOperator_t r;
    r.serialize();
  } else {
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  // Reached only if the input was accepted; an unknown name returns 2 instead.
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "group_baryon_fatal_driver", [] { fill_test::useLattice({4, 4, 4, 8}); }, run);
}
