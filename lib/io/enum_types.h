#pragma once
// The enum parameters of the program's XML with their string maps: the gauge
// configuration type, the eigenvector file type, the record-file volume
// format and the stochastic volume-source kind. read is collective (the XML
// reader); write is local. An unknown string or value ends the job with the
// list of allowed pairs.

#include <string>

#include "fenn/fennfile.h"
#include "fenn/xml.h"
#include "io/enum_io.h"

namespace Tamrik {

enum CfgType {
  CFG_TYPE_MILC = 0,
  CFG_TYPE_NERSC = 1,
  CFG_TYPE_TELVAR = 2,
  CFG_TYPE_VOSK = 3,
  CFG_TYPE_VOSKHARL = 4,
  CFG_TYPE_KYU = 5,
  CFG_TYPE_DISORDERED = 6,
  CFG_TYPE_UNIT = 7,
  CFG_TYPE_CPPACS = 8,
  CFG_TYPE_WEAK_FIELD = 9,
  CFG_TYPE_CLASSICAL_SF = 10,
};

// Numbered as the same formats of CfgType.
enum EigenVecType {
  EVEC_TYPE_TELVAR = 2,
  EVEC_TYPE_VOSK = 3,
};

enum VolSrc {
  Z2NOISE = 0,
  GAUSSIAN = 1,
  T_DILUTE_GAUSS = 2,
  C_DILUTE_GAUSS = 3,
  P_DILUTE_GAUSS = 4,
  CT_DILUTE_GAUSS = 5,
  CP_DILUTE_GAUSS = 6,
  PT_DILUTE_GAUSS = 7,
  MOD_T_DILUTE_GAUSS = 8,
  CORNER_DILUTE_GAUSS = 9,
  COR_DBL_T_DILUTE_GAUSS = 10,
  COR_MOD_DBL_T_DILUTE_GAUSS = 11,
  C_MOD_T_DILUTE_GAUSS = 12,
};

namespace CfgTypeEnv {
extern const std::string typeIDString;
extern bool registered;
bool registerAll();
} // namespace CfgTypeEnv

namespace EigenVecTypeEnv {
extern const std::string typeIDString;
extern bool registered;
bool registerAll();
} // namespace EigenVecTypeEnv

namespace FennVolfmtEnv {
extern const std::string typeIDString;
extern bool registered;
bool registerAll();
} // namespace FennVolfmtEnv

namespace StochSrcEnv {
extern const std::string typeIDString;
extern bool registered;
bool registerAll();
} // namespace StochSrcEnv

void read(Fenn::XMLReader& xml, const std::string& path, CfgType& v);
void write(Fenn::XMLWriter& xml, const std::string& path, const CfgType& v);
void read(Fenn::XMLReader& xml, const std::string& path, EigenVecType& v);
void write(Fenn::XMLWriter& xml, const std::string& path, const EigenVecType& v);
void read(Fenn::XMLReader& xml, const std::string& path, Fenn::Fenn_volfmt_t& v);
void write(Fenn::XMLWriter& xml, const std::string& path, const Fenn::Fenn_volfmt_t& v);
void read(Fenn::XMLReader& xml, const std::string& path, VolSrc& v);
void write(Fenn::XMLWriter& xml, const std::string& path, const VolSrc& v);

} // namespace Tamrik
