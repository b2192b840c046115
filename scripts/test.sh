#!/usr/bin/env bash
# Installs what is missing, builds the tree twice (optimised, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs the whole test suite
# on 1, 2, 4 and 8 ranks, then the memcheck stage on the optimised build: the
# XML layer's unit tests and one program run under valgrind, where any error
# fails. TAMRIK_MPI=mpich runs it against MPICH.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/scripts/setup.sh"

mpi="${TAMRIK_MPI:-openmpi}"
jobs="$(nproc)"
rel="$src/build/test-$mpi"
san="$src/build/asan-$mpi"

echo "== sanitizer build (ASan + UBSan): unit tests"
"$src/scripts/configure.sh" "$san" -DCMAKE_BUILD_TYPE=Debug -DTAMRIK_SANITIZE=ON \
  -DTAMRIK_BUILD_BENCH=OFF -DTAMRIK_WERROR=ON
cmake --build "$san" -j "$jobs"
ctest --test-dir "$san" -L unit -LE large --output-on-failure -j "$jobs" --timeout 600

echo "== optimised build: every test"
"$src/scripts/configure.sh" "$rel" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMRIK_WERROR=ON
cmake --build "$rel" -j "$jobs"
ctest --test-dir "$rel" -LE memcheck --output-on-failure -j "$jobs"

# The sanitizers do not see inside uninstrumented libraries (libxml2).
echo "== memcheck (valgrind, optimised build): XML layer and one program run"
ctest --test-dir "$rel" -L memcheck --no-tests=error --output-on-failure -j "$jobs"
