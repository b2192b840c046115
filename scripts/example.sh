#!/usr/bin/env bash
# Installs what is missing, builds, and runs a sample program on 4 ranks.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/scripts/setup.sh"
mpi="${TAMRIK_MPI:-openmpi}"
dir="$src/build/example-$mpi"
"$src/scripts/configure.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMRIK_BUILD_BENCH=OFF
cmake --build "$dir" -j "$(nproc)" --target sorv_ring
launch=(mpiexec)
[ "$mpi" = "mpich" ] && launch=(mpiexec.mpich)
if [ "$mpi" = "openmpi" ]; then
  [ -x /usr/bin/mpiexec.openmpi ] && launch=(mpiexec.openmpi)
  launch+=(--oversubscribe)
  # OpenMPI refuses to start as root unless told twice.
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
"${launch[@]}" -n 4 "$dir/examples/sorv_ring"
