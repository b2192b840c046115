#!/usr/bin/env bash
# Installs what is missing, builds tamrik, and runs the sample measurement
# examples/tamrik_propagator.xml (source, propagator, sink, hadron
# correlators) on 4 ranks. The XML result lands in
# build/example-<mpi>/run/out.xml. Another input: scripts/example.sh FILE.xml
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
"$src/scripts/setup.sh"
mpi="${TAMRIK_MPI:-openmpi}"
dir="$src/build/example-$mpi"
input="$(realpath "${1:-$src/examples/tamrik_propagator.xml}")"
"$src/scripts/configure.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMRIK_BUILD_BENCH=OFF
cmake --build "$dir" -j "$(nproc)" --target tamrik
launch=(mpiexec)
if [ "$mpi" = "mpich" ]; then
  launch=(mpiexec.mpich)
else
  [ -x /usr/bin/mpiexec.openmpi ] && launch=(mpiexec.openmpi)
  launch+=(--oversubscribe)
  # OpenMPI refuses to start as root unless told twice.
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
mkdir -p "$dir/run"
cd "$dir/run"
"${launch[@]}" -n 4 "$dir/mainprogs/main/tamrik" -i "$input" -o out.xml
echo "XML output: $dir/run/out.xml"
