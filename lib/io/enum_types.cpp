/*
 * Ties four enum types to their XML strings. During static initialisation each namespace's
 * registerAll fills the map of its own type, and the read and write overloads below later look
 * values up in that same map. A value added to one of these enums needs a pair here, or reading
 * its string and writing its value both end the job. The strings are the input format, so changing
 * one makes existing input and stored headers that use it unreadable.
 */
#include "io/enum_types.h"

namespace Tamrik {

namespace CfgTypeEnv {
bool registerAll() {
  auto& m = TheEnumTypeMap<CfgType>::Instance();
  bool success = true;
  // The call stands left of && so that it runs whatever success holds; with the operands swapped,
  // one false would skip the remaining registrations.
  success = m.registerPair("MILC", CFG_TYPE_MILC) && success;
  success = m.registerPair("NERSC", CFG_TYPE_NERSC) && success;
  success = m.registerPair("TELVAR", CFG_TYPE_TELVAR) && success;
  success = m.registerPair("VOSK", CFG_TYPE_VOSK) && success;
  success = m.registerPair("VOSKHARL", CFG_TYPE_VOSKHARL) && success;
  success = m.registerPair("KYU", CFG_TYPE_KYU) && success;
  success = m.registerPair("DISORDERED", CFG_TYPE_DISORDERED) && success;
  success = m.registerPair("UNIT", CFG_TYPE_UNIT) && success;
  success = m.registerPair("CPPACS", CFG_TYPE_CPPACS) && success;
  success = m.registerPair("WEAK_FIELD", CFG_TYPE_WEAK_FIELD) && success;
  success = m.registerPair("CLASSICAL_SF", CFG_TYPE_CLASSICAL_SF) && success;
  return success;
}
const std::string typeIDString = "CfgType";
// The initialiser is what triggers the registration, so this variable matters even where its value
// is not read.
bool registered = registerAll();
} // namespace CfgTypeEnv

namespace EigenVecTypeEnv {
bool registerAll() {
  auto& m = TheEnumTypeMap<EigenVecType>::Instance();
  bool success = true;
  // "TELVAR" and "VOSK" are also strings of CfgType. They do not clash, because duplicates are
  // checked within the map of one enum type.
  success = m.registerPair("TELVAR", EVEC_TYPE_TELVAR) && success;
  success = m.registerPair("VOSK", EVEC_TYPE_VOSK) && success;
  return success;
}
const std::string typeIDString = "EigenVecType";
bool registered = registerAll();
} // namespace EigenVecTypeEnv

namespace FennVolfmtEnv {
bool registerAll() {
  auto& m = TheEnumTypeMap<Fenn::Fenn_volfmt_t>::Instance();
  bool success = true;
  success = m.registerPair("SINGLEFILE", Fenn::SINGLEFILE) && success;
  success = m.registerPair("MULTIFILE", Fenn::MULTIFILE) && success;
  success = m.registerPair("PARTFILE", Fenn::PARTFILE) && success;
  return success;
}
const std::string typeIDString = "Fenn_volfmt_t";
bool registered = registerAll();
} // namespace FennVolfmtEnv

namespace StochSrcEnv {
bool registerAll() {
  auto& m = TheEnumTypeMap<VolSrc>::Instance();
  bool success = true;
  success = m.registerPair("Z2NOISE", Z2NOISE) && success;
  success = m.registerPair("GAUSSIAN", GAUSSIAN) && success;
  success = m.registerPair("T_DILUTE_GAUSS", T_DILUTE_GAUSS) && success;
  success = m.registerPair("C_DILUTE_GAUSS", C_DILUTE_GAUSS) && success;
  success = m.registerPair("P_DILUTE_GAUSS", P_DILUTE_GAUSS) && success;
  success = m.registerPair("CT_DILUTE_GAUSS", CT_DILUTE_GAUSS) && success;
  success = m.registerPair("CP_DILUTE_GAUSS", CP_DILUTE_GAUSS) && success;
  success = m.registerPair("PT_DILUTE_GAUSS", PT_DILUTE_GAUSS) && success;
  success = m.registerPair("MOD_T_DILUTE_GAUSS", MOD_T_DILUTE_GAUSS) && success;
  success = m.registerPair("CORNER_DILUTE_GAUSS", CORNER_DILUTE_GAUSS) && success;
  success = m.registerPair("COR_DBL_T_DILUTE_GAUSS", COR_DBL_T_DILUTE_GAUSS) && success;
  success = m.registerPair("COR_MOD_DBL_T_DILUTE_GAUSS", COR_MOD_DBL_T_DILUTE_GAUSS) && success;
  success = m.registerPair("C_MOD_T_DILUTE_GAUSS", C_MOD_T_DILUTE_GAUSS) && success;
  return success;
}
// This name only labels messages and takes no part in the lookup, so it may differ from the type
// name VolSrc.
const std::string typeIDString = "StochSrc";
bool registered = registerAll();
} // namespace StochSrcEnv

// Failures do not come back to the caller: readEnum ends the job on unreadable XML or an unknown
// string, after listing the allowed pairs for the latter.
void read(Fenn::XMLReader& xml, const std::string& path, CfgType& v) {
  TheEnumTypeMap<CfgType>::Instance().readEnum(CfgTypeEnv::typeIDString, xml, path, v);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const CfgType& v) {
  TheEnumTypeMap<CfgType>::Instance().writeEnum(CfgTypeEnv::typeIDString, xml, path, v);
}
void read(Fenn::XMLReader& xml, const std::string& path, EigenVecType& v) {
  TheEnumTypeMap<EigenVecType>::Instance().readEnum(EigenVecTypeEnv::typeIDString, xml, path, v);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const EigenVecType& v) {
  TheEnumTypeMap<EigenVecType>::Instance().writeEnum(EigenVecTypeEnv::typeIDString, xml, path, v);
}
// The enum belongs to Fenn but this overload lives in Tamrik, so argument-dependent lookup does
// not find it. Code outside Tamrik has to qualify the call.
void read(Fenn::XMLReader& xml, const std::string& path, Fenn::Fenn_volfmt_t& v) {
  TheEnumTypeMap<Fenn::Fenn_volfmt_t>::Instance().readEnum(FennVolfmtEnv::typeIDString, xml, path,
                                                           v);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const Fenn::Fenn_volfmt_t& v) {
  TheEnumTypeMap<Fenn::Fenn_volfmt_t>::Instance().writeEnum(FennVolfmtEnv::typeIDString, xml, path,
                                                            v);
}
void read(Fenn::XMLReader& xml, const std::string& path, VolSrc& v) {
  TheEnumTypeMap<VolSrc>::Instance().readEnum(StochSrcEnv::typeIDString, xml, path, v);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const VolSrc& v) {
  TheEnumTypeMap<VolSrc>::Instance().writeEnum(StochSrcEnv::typeIDString, xml, path, v);
}

} // namespace Tamrik
