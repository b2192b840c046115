#pragma once
// The older native gauge file: a versioned header (VoskGauge_t) followed by
// the four link fields in single precision, big-endian, each link stored
// transposed (column by column), the sites in the Vosk site order.
//
// Readers take header versions 1 to 7; writers always write version 7.
// Collective: every function here except the XML write (every node calls
// them alike; only the primary node touches the file or holds XML text).
// Every failure ends the job with a message.

#include <string>

#include "fenn/binary.h"
#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

struct VoskGauge_t {
  // The lattice extents, the current seed, version 7, the program's banner
  // and the primary node's local time of now.
  VoskGauge_t();

  Fenn::multi1d<int> nrow;
  int Nd;
  int Nc;
  int TotalTrj;
  int TotalCG;
  int FermTypeP;
  int spec_acc;
  int NOver;
  int TotalTry;
  int TotalFail;
  int Npf;
  int RefMomTrj;
  int RefFnoiseTrj;
  float MesTrj;
  float BetaMC;
  float BetaMD;
  float dt;
  float KappaMC;
  float KappaMD;
  float MassMC;
  float MassMD;
  float Nf;
  float LamPl;
  float LamMi;
  float AlpLog;
  float AlpExp;
  Fenn::Seed seed;
  int cfg_version;
  std::string banner;
  std::string date;
};

// The 30 fields as elements of an element named path; reading requires
// every one (the reader's std::string is thrown otherwise).
void write(Fenn::XMLWriter& xml, const std::string& path, const VoskGauge_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, VoskGauge_t& header);

// The fields the file's version holds go into header (the others keep
// their values), the links into u (resized to Nd fields).
void readVosk(VoskGauge_t& header, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path);
// The same into a default header; xml is then opened on the header's XML
// form under "vosk".
void readVosk(Fenn::XMLReader& xml, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path);

// The header of a version-7 file, whatever header.cfg_version says.
void writeVoskHeader(Fenn::BinaryWriter& bin, const VoskGauge_t& header);
// The whole lattice with the header passed in.
void writeVosk(const VoskGauge_t& header, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               const std::string& path);
// The header is read from xml at "/vosk" into a default header.
void writeVosk(Fenn::XMLBufferWriter& xml, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               const std::string& path);
// The slices t_start to t_end (wrapping when t_end < t_start) of direction
// j_decay as a lattice of that many slices.
void writeVoskTrunc(const VoskGauge_t& header, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                    int j_decay, int t_start, int t_end, const std::string& path);
// The lattice n_replica times along j_decay; header.nrow is left equal to
// the lattice extents.
void writeVoskReplica(VoskGauge_t& header, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                      int j_decay, int n_replica, const std::string& path);

} // namespace Tamrik
