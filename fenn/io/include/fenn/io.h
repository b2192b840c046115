#pragma once
// The file I/O layer of the data-parallel library: binary and text files
// through the primary node, lattice fields in global site order, NERSC
// gauge archives, record files of lattice objects and XML dumps of fields.
// Which calls communicate is stated in each of the headers below.

#include "fenn/binary.h"
#include "fenn/fennfile.h"
#include "fenn/lattice_io.h"
#include "fenn/lattice_xml.h"
#include "fenn/nersc.h"
#include "fenn/textio.h"
