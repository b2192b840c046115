#!/usr/bin/env bash
# configure.sh BUILD_DIR [cmake args...]: configures one build tree for the
# MPI chosen by TAMRIK_MPI (openmpi, the default, or mpich).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
mpi="${TAMRIK_MPI:-openmpi}"
mpiargs=()
if [ "$mpi" = "mpich" ]; then
  mpiargs=(-DMPI_C_COMPILER=/usr/bin/mpicc.mpich -DMPIEXEC_EXECUTABLE=/usr/bin/mpiexec.mpich)
elif [ -x /usr/bin/mpicc.openmpi ]; then
  mpiargs=(-DMPI_C_COMPILER=/usr/bin/mpicc.openmpi -DMPIEXEC_EXECUTABLE=/usr/bin/mpiexec.openmpi)
fi
cmake -S "$src" -B "$dir" -G Ninja "${mpiargs[@]}" "$@" >/dev/null
