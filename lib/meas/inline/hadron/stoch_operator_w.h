#pragma once
// The records of the stochastic operator measurements: MesonOperator_t (a
// meson operator of every gamma matrix between every pair of dilutions of
// two quarks) and BaryonOperator_t (a baryon operator of every triple of
// dilutions of three quarks, for each of six quark orderings), each
// projected on momenta and time slices; their XML headers, their flattening
// into one array of complex numbers, and the record file that holds a
// measurement's source and sink records.
//
// The header writers and the flattening are local; writeOperatorFile is
// collective (a record file). A record without dilutions, or whose
// flattening would not fit a record's count, ends the job with status 1.

#include <string>

#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik {

struct MesonOperator_t {
  struct MesonOperatorInsertion_t {
    struct MesonOperatorElement_t {
      // (momentum, time slice)
      Fenn::multi2d<Fenn::Complex> values;
    };
    // (left dilution, right dilution)
    Fenn::multi2d<MesonOperatorElement_t> elements;
  };

  std::string smearing_l;
  std::string smearing_r;
  int mom2_max = 0;
  int j_decay = -1;
  Fenn::Seed seed_l;
  Fenn::Seed seed_r;
  Fenn::multi1d<MesonOperatorInsertion_t> insertions;

  // (G, 0), (n_l, n_r), (M, T), then the values with g slowest and the time
  // slice fastest.
  Fenn::multi1d<Fenn::Complex> serialize() const;
};

struct BaryonOperator_t {
  struct BaryonOperatorInsertion_t {
    struct BaryonOperatorIndex_t {
      // one (momentum, time slice) table per component of the operator
      Fenn::multi1d<Fenn::multi2d<Fenn::Complex>> components;
    };
    // (dilution of the first, second, third quark of the ordering)
    Fenn::multi3d<BaryonOperatorIndex_t> indices;
  };

  Fenn::multi1d<Fenn::multi1d<int>> perms;
  Fenn::Seed seed_l;
  Fenn::Seed seed_m;
  Fenn::Seed seed_r;
  int mom2_max = 0;
  int j_decay = -1;
  Fenn::multi1d<BaryonOperatorInsertion_t> insertions;

  // (G, 0), (n_b, n_c), (n_a, C), (M, T), then the values with g slowest,
  // then a, b, c, component, momentum and the time slice fastest.
  Fenn::multi1d<Fenn::Complex> serialize() const;
};

// The headers (version 1); path "." writes into the current element.
void write(Fenn::XMLWriter& xml, const std::string& path, const MesonOperator_t& op);
void write(Fenn::XMLWriter& xml, const std::string& path, const BaryonOperator_t& op);

// Every word of a and b alike.
bool sameSeed(const Fenn::Seed& a, const Fenn::Seed& b);

// The record file at path: file_xml, then the source record (header under
// "Source<kind>Operator") and the sink record ("Sink<kind>Operator"), kind
// "Meson" or "Baryon". A file that cannot be written ends the job after
// "<who>: error writing operator file <path>". Collective.
void writeOperatorFile(const std::string& who, Fenn::XMLBufferWriter& file_xml, const std::string& path,
                       const MesonOperator_t& source, const MesonOperator_t& sink);
void writeOperatorFile(const std::string& who, Fenn::XMLBufferWriter& file_xml, const std::string& path,
                       const BaryonOperator_t& source, const BaryonOperator_t& sink);

} // namespace Tamrik
