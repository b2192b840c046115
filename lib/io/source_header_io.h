#pragma once
// The headers that say how a quark source, a source smearing, a sink
// smearing and a sequential source were made: PropSourceConst_t,
// PropSourceSmear_t, PropSinkSmear_t and SeqSource_t. Each keeps its
// product's parameters as an unparsed group and the few numbers the
// measurements need without building the product (the decay direction, the
// source or sink time slice). Writers write the current version; readers
// also convert the one older version each knows, by building a document of
// the current version and reading that.
//
// Readers are collective (the XML reader); writers are local. An
// unsupported version, and any error while reading a source or sink header,
// end the job with status 1 after one line on the error stream.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

struct PropSourceConst_t {
  PropSourceConst_t();
  // The origin of the source: the group's t_srce, or for the kinds that
  // hold only a time slice, the point of that slice whose other coordinates
  // are 0 (for a partial wall, its fixed coordinates). Failures are printed
  // after "Error reading source: " and thrown again.
  Fenn::multi1d<int> getTSrce() const;

  GroupXML_t source;
  int j_decay;
  int t_source;
};

struct PropSourceSmear_t {
  PropSourceSmear_t();

  GroupXML_t source;
  int j_decay;
};

struct PropSinkSmear_t {
  PropSinkSmear_t();

  GroupXML_t sink;
  int j_decay;
};

struct SeqSource_t {
  SeqSource_t();

  GroupXML_t seqsrc;
  Fenn::multi1d<int> sink_mom;
  int t_sink;
  int j_decay;
};

// Versions 5 and 6; writes 6.
void read(Fenn::XMLReader& xml, const std::string& path, PropSourceConst_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const PropSourceConst_t& header);

// Version 6.
void read(Fenn::XMLReader& xml, const std::string& path, PropSourceSmear_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const PropSourceSmear_t& header);

// Versions 4 and 5; writes 5.
void read(Fenn::XMLReader& xml, const std::string& path, PropSinkSmear_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const PropSinkSmear_t& header);

// Versions 1 and 2; writes 2 (the group alone: its reader takes t_sink,
// sink_mom and j_decay from inside the group).
void read(Fenn::XMLReader& xml, const std::string& path, SeqSource_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const SeqSource_t& header);

} // namespace Tamrik
