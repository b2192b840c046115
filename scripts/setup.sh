#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# TAMRIK_MPI=mpich selects MPICH instead of OpenMPI.
set -euo pipefail

mpi="${TAMRIK_MPI:-openmpi}"
pkgs=(g++ cmake ninja-build pkg-config libxml2-dev libxml2-utils libgtest-dev libbenchmark-dev valgrind)
case "$mpi" in
  openmpi) pkgs+=(libopenmpi-dev openmpi-bin) ;;
  mpich) pkgs+=(libmpich-dev mpich) ;;
  *) echo "setup.sh: TAMRIK_MPI must be openmpi or mpich, not '$mpi'" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "setup.sh: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
