#pragma once
// Tamrik::HadronSeqSource<T>: a sequential source, the source of the second
// solve of a three-point function, built from forward propagators by a sink
// operator, the sink-momentum plane wave and the restriction to the sink time
// slice. The class holds the shared steps (source point from the forward
// headers, phase field, slice projection, tie-back value); each concrete
// source keeps its parameters and source point and builds the source and its
// two-point value. Only T = Fenn::LatticePropagator is instantiated.
//
// Sources are made by name through TheHadronSeqSourceFactory from an XML
// reader and the path of their parameter group; the caller owns the product
// (hold it in a Tamrik::Handle). Every operation is collective: all nodes
// call it in the same order. Errors print "<function>: <reason>" on the
// primary node and end the whole job with status 1.

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"
#include "io/record_xml_io.h"

#include <string>

namespace Tamrik {

template <class T>
class HadronSeqSource {
public:
  virtual ~HadronSeqSource() {}

  // The sequential source of the forward propagators.
  virtual T operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                       const Fenn::multi1d<ForwardProp_t>& forward_headers,
                       const Fenn::multi1d<T>& forward_props) = 0;

  // trace(gamma5Herm(seqprop) Gamma(gamma_insertion)) at the source point
  // named by the sequential propagator's forward headers; the same value on
  // every node.
  virtual Fenn::Complex tieBack(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                const SequentialProp_t& seqprop_header, const T& seqprop, int gamma_insertion);

  // The two-point value at the sink that tieBack of the solved sequential
  // propagator reproduces.
  virtual Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                  const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                  const Fenn::multi1d<T>& forward_props, int gamma_insertion) = 0;

  // src_prop on the slice t_sink along j_decay, zero elsewhere.
  virtual T project(const T& src_prop) const;

  // singlePhase of the source point, sink momentum and decay direction.
  virtual Fenn::LatticeComplex phases() const;

  // The source point common to all forward headers.
  virtual void setTSrce(const Fenn::multi1d<ForwardProp_t>& forward_headers);

  virtual Fenn::multi1d<int>& getTSrce() = 0;
  virtual const Fenn::multi1d<int>& getTSrce() const = 0;
  virtual int getTSink() const = 0;
  virtual const Fenn::multi1d<int>& getSinkMom() const = 0;
  virtual int getDecayDir() const = 0;
};

extern template class HadronSeqSource<Fenn::LatticePropagator>;

// The source point of forward header 0; every later header must agree.
Fenn::multi1d<int> hadSeqSourceGetTSrce(const Fenn::multi1d<ForwardProp_t>& forward_headers);

// The number of time slices along j_decay (0..3, else the job ends naming
// `who`); a t_sink outside them is refused the same way. Used where a sink
// time is read or indexed.
void checkSinkTime(const char* who, int t_sink, int j_decay);

// Reads "version" from a source's parameter group; anything but 1 ends the
// job with "<who>: parameter version <v> unsupported.".
void readSeqSourceVersion(const char* who, Fenn::XMLReader& paramtop);

// Aborts naming `who` unless `props` holds exactly `n` propagators.
void checkPropCount(const char* who, int have, int n, const char* message);

using HadronSeqSourceFactory =
    ObjectFactory<HadronSeqSource<Fenn::LatticePropagator>, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  HadronSeqSource<Fenn::LatticePropagator>* (*)(Fenn::XMLReader&, const std::string&),
                  StringFactoryError>;

using TheHadronSeqSourceFactory = SingletonHolder<HadronSeqSourceFactory>;

// The common base type of every meson sequential source.
class MesonSeqSourceBase : public HadronSeqSource<Fenn::LatticePropagator> {
public:
  ~MesonSeqSourceBase() override {}
};

} // namespace Tamrik
