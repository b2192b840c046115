#pragma once
// The record XML stored beside every source, propagator and sequential
// propagator: how it was made (source, solve, sink smearing, sequential
// source) and on which gauge configuration. The measurements store these
// under the roots "MakeSource", "Propagator", "SinkSmear",
// "SequentialSource" and "SequentialProp"; the block files of the
// three-quark and quark-antiquark measurements carry QQQBarcomp_t and
// QQbarMescomp_t. Also the single-record record files of one propagator or
// fermion.
//
// Readers are collective (the XML reader); writers are local. The
// record-file operations are collective; a file that cannot be opened,
// written or read ends the job with status 1.

#include <string>

#include "fenn/fennfile.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "io/prop_solve_io.h"
#include "io/source_header_io.h"

namespace Tamrik {

struct ForwardProp_t {
  PropSinkSmear_t sink_header;
  TamrikProp_t prop_header;
  PropSourceConst_t source_header;
  std::string gauge_header;
};

struct Propagator_t {
  TamrikProp_t prop_header;
  PropSourceConst_t source_header;
  std::string gauge_header;
};

struct MakeSourceProp_t {
  PropSourceConst_t source_header;
  // The generator seed a source was drawn from, kept so that a noise source
  // can be made again; written as "RNG" only when set.
  bool seedP = false;
  Fenn::Seed seed;
  std::string gauge_header;
};

struct SequentialSource_t {
  PropSinkSmear_t sink_header;
  SeqSource_t seqsource_header;
  Fenn::multi1d<ForwardProp_t> forward_props;
  std::string gauge_header;
};

struct SequentialProp_t {
  TamrikProp_t seqprop_header;
  PropSinkSmear_t sink_header;
  SeqSource_t seqsource_header;
  Fenn::multi1d<ForwardProp_t> forward_props;
  std::string gauge_header;
};

struct QQbarMescomp_t {
  QQbarMescomp_t();

  bool Dirac_basis;
  Fenn::multi1d<ForwardProp_t> forward_props;
};

struct QQQBarcomp_t {
  QQQBarcomp_t();

  bool Dirac_basis;
  Fenn::multi1d<ForwardProp_t> forward_props;
};

// "version" is written (1; 2 for the block records) but not read, except
// by QQQBarcomp_t, which reads 1 (also when absent) and 2. The block
// records written at path "." go straight into the open element; a wrong
// number of propagators in them ends the job.
void read(Fenn::XMLReader& xml, const std::string& path, ForwardProp_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const ForwardProp_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, Propagator_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const Propagator_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, MakeSourceProp_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const MakeSourceProp_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, SequentialSource_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const SequentialSource_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, SequentialProp_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const SequentialProp_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, QQbarMescomp_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const QQbarMescomp_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, QQQBarcomp_t& header);
void write(Fenn::XMLWriter& xml, const std::string& path, const QQQBarcomp_t& header);

void writeQprop(Fenn::XMLBufferWriter& file_xml, Fenn::XMLBufferWriter& record_xml,
                const Fenn::LatticePropagator& quark_prop, const std::string& file,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar);
// The record XML is the header written under "Propagator".
void writeQprop(Fenn::XMLBufferWriter& file_xml, const TamrikProp_t& header,
                const Fenn::LatticePropagator& quark_prop, const std::string& file,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar);
void writeFermion(Fenn::XMLBufferWriter& file_xml, Fenn::XMLBufferWriter& record_xml,
                  const Fenn::LatticeFermion& fermion, const std::string& file,
                  Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar);

// The file XML and the first record.
void readQprop(Fenn::XMLReader& file_xml, Fenn::XMLReader& record_xml,
               Fenn::LatticePropagator& quark_prop, const std::string& file,
               Fenn::Fenn_serialparallel_t serpar);
// The header from the record XML at "/Propagator".
void readQprop(Fenn::XMLReader& file_xml, TamrikProp_t& header, Fenn::LatticePropagator& quark_prop,
               const std::string& file, Fenn::Fenn_serialparallel_t serpar);
void readFermion(Fenn::XMLReader& file_xml, Fenn::XMLReader& record_xml,
                 Fenn::LatticeFermion& fermion, const std::string& file,
                 Fenn::Fenn_serialparallel_t serpar);

} // namespace Tamrik
