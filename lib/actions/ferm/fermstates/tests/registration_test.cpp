// Registration of the boundary conditions and states, run in a process of
// its own so that the factories start empty: a key that someone else
// inserted first makes the aggregates report false but leaves the other
// kinds registered; later calls return true and insert nothing.

#include <gtest/gtest.h>

#include "actions/ferm/fermbcs/fermbc_factory.h"
#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"
#include "actions/gauge/gaugebcs/gaugebc_factory.h"
#include "actions/gauge/gaugebcs/simple_gaugebc.h"
#include "actions/gauge/gaugestates/gaugestates.h"

namespace {

using Tamrik::GaugeLinks;
using FermBCW = Tamrik::FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

FermBCW* otherCreator(Fenn::XMLReader&, const std::string&) { return nullptr; }

// Present exactly when removing it succeeds; put back as it was.
template <class F, class C>
bool present(F& factory, const std::string& key, C creator) {
  const bool was = factory.unregisterObject(key);
  if (was) factory.registerObject(key, creator);
  return was;
}

TEST(Registration, AnAlreadyPresentKeyIsKeptAndTheRestStillRegister) {
  auto& bcs = Tamrik::TheFermBCFactory::Instance();
  ASSERT_TRUE(bcs.registerObject("SIMPLE_FERMBC", otherCreator));

  EXPECT_FALSE(Tamrik::CreateFermStateEnv::registerAll());
  EXPECT_TRUE(present(bcs, "PERIODIC_FERMBC", Tamrik::WilsonTypePeriodicFermBCEnv::createFermBC));
  auto& states = Tamrik::TheCreateFermStateFactory::Instance();
  EXPECT_TRUE(present(states, "PERIODIC_FERM_STATE", Tamrik::CreatePeriodicFermStateEnv::createFerm));
  EXPECT_TRUE(present(states, "SIMPLE_FERM_STATE", Tamrik::CreateSimpleFermStateEnv::createFerm));
  for (const char* key : {"TWISTED_FERMBC", "SCHROEDINGER_TRIVIAL_FERMBC", "SCHROEDINGER_NONPERT_FERMBC",
                          "SCHROEDINGER_COUPLING_FERMBC", "SCHROEDINGER_CHROMOMAG_FERMBC",
                          "SCHROEDINGER_DIRICHLET_FERMBC"})
    EXPECT_FALSE(bcs.registerObject(key, otherCreator)) << key;
  for (const char* key : {"STOUT_FERM_STATE", "SLIC_FERM_STATE"})
    EXPECT_FALSE(states.registerObject(key, Tamrik::CreatePeriodicFermStateEnv::createFerm)) << key;
  // The first entry stays: the kind's registration did not replace it.
  EXPECT_FALSE(bcs.registerObject("SIMPLE_FERMBC", Tamrik::WilsonTypeSimpleFermBCEnv::createFermBC));

  // Later calls are no-ops that report success.
  EXPECT_TRUE(Tamrik::CreateFermStateEnv::registerAll());
  EXPECT_TRUE(Tamrik::WilsonTypeFermBCEnv::registerAll());
  EXPECT_TRUE(Tamrik::WilsonTypeSimpleFermBCEnv::registerAll());
}

TEST(Registration, GaugeStatesAfterTheGaugeConditionsStillSucceed) {
  EXPECT_TRUE(Tamrik::GaugeTypeGaugeBCEnv::registerAll());
  EXPECT_TRUE(Tamrik::CreateGaugeStateEnv::registerAll());
  EXPECT_TRUE(Tamrik::CreateGaugeStateEnv::registerAll());
  auto& bcs = Tamrik::TheGaugeBCFactory::Instance();
  EXPECT_TRUE(present(bcs, "SIMPLE_GAUGEBC", Tamrik::SimpleGaugeBCEnv::createGaugeBC));
  EXPECT_FALSE(bcs.registerObject("PERIODIC_GAUGEBC", Tamrik::SimpleGaugeBCEnv::createGaugeBC));
  for (const char* key : {"SCHROEDINGER_TRIVIAL_GAUGEBC", "SCHROEDINGER_NONPERT_GAUGEBC",
                          "SCHROEDINGER_COUPLING_GAUGEBC", "SCHROEDINGER_CHROMOMAG_GAUGEBC",
                          "SCHROEDINGER_DIRICHLET_GAUGEBC", "SCHROEDINGER_ZERO_GAUGEBC"})
    EXPECT_FALSE(bcs.registerObject(key, Tamrik::SimpleGaugeBCEnv::createGaugeBC)) << key;
  EXPECT_FALSE(Tamrik::TheCreateGaugeStateFactory::Instance().registerObject(
      "STOUT_GAUGE_STATE", Tamrik::CreatePeriodicGaugeStateEnv::createCreator));
  EXPECT_TRUE(Tamrik::SimpleGaugeBCEnv::registerAll());
}

} // namespace
