# Tests of the propagator drivers and the quark spin type, with test actions
# whose solvers are known exactly.
tamrik_add_gtest(NAME qprop_quarkprop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/quarkprop_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

# Fatal paths of the fermion interfaces: status 1 and the reason, on 2 ranks.
add_executable(fermbase_fatal ${CMAKE_CURRENT_LIST_DIR}/fermbase_fatal.cpp)
target_link_libraries(fermbase_fatal PRIVATE fermbase_test_ops tamriklib)
foreach(entry
    "aniso_t_dir|AnisoParam_t: t_dir = 4 is outside 0..3"
    "aniso_xi_0|AnisoParam_t: xi_0 = 0 is not positive"
    "aniso_nu|AnisoParam_t: nu = -1 is not positive"
    "mass_and_kappa|Error: found both a Kappa and a Mass tag"
    "neither_mass_nor_kappa|Error: neither Mass or Kappa found"
    "kappa_zero|Error: Kappa = 0 gives no finite Mass (Mass = 1/(2 Kappa) - 4)"
    "kappa_huge|Error: Kappa = 1e+300 gives Mass = -4, whose Wilson diagonal 4 + Mass is zero"
    "wilson_kappa_zero|Error: Kappa = 0 gives no finite Mass (Mass = 1/(2 Kappa) - 4)"
    "wilson_mass_diag|Error: Mass = -4 makes the Wilson diagonal 1 + 3 nu/xi_0 + Mass zero"
    "unprec_wilson_kappa_huge|Error: Kappa = 1e+300 gives Mass = -4, whose Wilson diagonal 4 + Mass is zero"
    "clover_mass_diag|Error: Mass = -4 makes the Wilson diagonal 1 + 3 nu/xi_0 + Mass zero"
    "clover_aniso_kappa_diag|Error: Kappa = 0.25 gives Mass = -2, which makes the Wilson diagonal 1 + 3 nu/xi_0 + Mass zero"
    "wilson_aniso_mass_diag|Error: Mass = -2.5 makes the Wilson diagonal 1 + 3 nu/xi_0 + Mass zero"
    "parwilson_mass_diag|Error: PARWILSON: Mass = -4 with H = 0 makes the diagonal (4 + Mass)^2 + H^2 zero"
    "eo_wilson_operator_diag|EvenOddPrecWilsonLinOp: Mass = -4 makes the diagonal term 1 + 3 nu/xi_0 + Mass = 0, which cannot be inverted"
    "eo_parwilson_operator_diag|EvenOddPrecParWilsonLinOp: Mass = -4 and H = 0 make (4 + Mass)^2 + H^2 = 0, which cannot be inverted"
    "gaugebc_length|SimpleGaugeBCParams: boundary has 3 entries, 4 are needed"
    "gaugebc_missing|Error: GaugeBC group not found"
    "fermbc_missing|Error: neither FermionBC group nor boundary found"
    "deriv_default|deriv: not implemented"
    "evenodd_default|EvenOdd: not implemented"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME fermbase_fatal_${case} COMMAND fermbase_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
# An unknown key lists every registered one, then the thrown text ends the job.
tamrik_add_fatal_test(NAME fermbase_fatal_unknown_action COMMAND fermbase_fatal unknown_action
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key NO_SUCH_ACTION in the map: $" STREAM stderr
  EXPECT "1#TEST_ACTION_A" "1#TEST_ACTION_B"
         "1#TAMRIK: Caught Exception: Factory error: unknown identifier: id = NO_SUCH_ACTION")
tamrik_add_fatal_test(NAME fermbase_fatal_unknown_solver COMMAND fermbase_fatal unknown_solver
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key NO_SUCH_SOLVER in the map: $" STREAM stderr
  EXPECT "1#TEST_CGNE" "1#TEST_EXACT"
         "1#TAMRIK: Caught Exception: Factory error: unknown identifier: id = NO_SUCH_SOLVER")
tamrik_add_fatal_test(NAME fermbase_fatal_gaugebc_unknown COMMAND fermbase_fatal gaugebc_unknown
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key SIMPLE_GAUGEBX in the map: $" STREAM stderr
  EXPECT "1#PERIODIC_GAUGEBC" "1#SIMPLE_GAUGEBC")
# The residual named is the propagator solver's true one.
tamrik_add_fatal_test(NAME fermbase_fatal_unconverged COMMAND fermbase_fatal unconverged
  RANKS 2 STATUS 1 STREAM stderr
  FIRST_LINE_REGEX "^quarkProp4: the solve for source spin 0, colour 1 did not converge: n_count = 5, resid = [0-9][0-9.e+-]*$")
foreach(kind upper lower)
  tamrik_add_fatal_test(NAME fermbase_fatal_${kind}_source COMMAND fermbase_fatal ${kind}_source
    RANKS 2 STATUS 1 STREAM stderr
    FIRST_LINE_REGEX "^quarkProp4: quark spin type [A-Z]+ needs source spin column [0-3] to be (minus )?column [0-3], but for colour 0 they differ by ")
endforeach()
tamrik_add_fatal_test(NAME fermbase_fatal_spin_type COMMAND fermbase_fatal spin_type
  RANKS 2 STATUS 1 STREAM stderr
  FIRST_LINE "No enum QuarkSpinType registered for string Full while parsing XML Query /t")

# Propagators of the Wilson actions through the CG solvers, against an
# independent Wilson matrix and the free propagator in momentum space.
tamrik_add_gtest(NAME qprop_cg_propagator
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cg_propagator_test.cpp
  LIBS cg_test_support fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)

# Failed solves and refused solver parameters: status 1 on every rank, the
# reason, and no propagator reported.
add_executable(solver_fatal ${CMAKE_CURRENT_LIST_DIR}/solver_fatal.cpp)
target_link_libraries(solver_fatal PRIVATE cg_test_support tamriklib)
tamrik_add_fatal_test(NAME solver_fatal_maxcg_small COMMAND solver_fatal maxcg_small
  RANKS 2 STATUS 1 STREAM stderr FIRST_LINE "Nonconvergence Warning"
  EXPECT "1#~^too many CG iterations: count =3 rsd.2= [0-9].*$"
         "1#~^quarkProp4: the solve for source spin 0, colour 0 did not converge: n_count = 3, resid = [0-9][0-9.e+-]*$")
tamrik_add_fatal_test(NAME solver_fatal_maxcg_small_output COMMAND solver_fatal maxcg_small
  RANKS 2 STATUS 1 STREAM stdout
  EXPECT "1#Entering quarkProp4" "0#Exiting quarkProp4" "0#~^propagator reported.*$")
# The timing solver never claims a solution: the propagator refuses it.
tamrik_add_fatal_test(NAME solver_fatal_timing_solver COMMAND solver_fatal timing_solver
  RANKS 2 STATUS 1 STREAM stderr
  FIRST_LINE_REGEX "^quarkProp4: the solve for source spin 0, colour 0 did not converge: n_count = 40, resid = [0-9][0-9.e+-]*$")
foreach(entry
    "restarts_zero|read: invalid SysSolverCGParams::numRestarts = 0"
    "restarts_negative|read: invalid SysSolverCGParams::numRestarts = -1"
    "maxcg_negative|read: invalid SysSolverCGParams::MaxCG = -5"
    "rsdcg_negative|read: invalid SysSolverCGParams::RsdCG = -1e-08"
    "rsdcg_zero|read: invalid SysSolverCGParams::RsdCG = 0"
    "maxcg_zero|read: invalid SysSolverCGParams::MaxCG = 0"
    "polyprec_rsdcg_zero|read: invalid SysSolverCGParams::RsdCG = 0"
    "multi_rsdcg_zero|read: invalid MultiSysSolverCGParams::RsdCG = 0"
    "multi_rsdcg_negative|read: invalid MultiSysSolverCGParams::RsdCG = -1e-06"
    "multi_rsdcg_empty|read: invalid MultiSysSolverCGParams::RsdCG = (no entries)"
    "multi_maxcg_zero|read: invalid MultiSysSolverCGParams::MaxCG = 0"
    "multi_maxcg_negative|read: invalid MultiSysSolverCGParams::MaxCG = -3"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME solver_fatal_${case} COMMAND solver_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()

# The even-odd clover and SLIC propagators equal the unpreconditioned ones
# under every Schroedinger-functional condition.
tamrik_add_gtest(NAME qprop_sf_propagator
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_propagator_test.cpp
  LIBS cg_test_support fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)

# The domain-wall propagators: the free field against the momentum-space
# propagator, both propagator paths, the currents and the Ward identity, the
# effective operator, the chirality defect and the chirality test.
tamrik_add_gtest(NAME qprop_dwf
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dwf_qprop_test.cpp
  LIBS cg_test_support fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 600 LABELS large)
# The free field, compared with the grid-free oracle, on every grid; the
# weak-field identities on 1 and 4 ranks.
foreach(n 2 8)
  set_property(TEST qprop_dwf.np${n} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-DWFWeakField.*")
endforeach()
