#pragma once
// The default gauge field slot: the job's gauge field kept in the
// named-object map under one fixed id, "default_gauge_field". The driver
// fills it before the measurements run and clears it after the last one.
//
// Local: each node copies its own part of the field; every node calls these
// in the same order. Every failure ends the job with status 1.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik::InlineDefaultGaugeField {

std::string getId();

// Stores u with the file XML <gauge><id>0</id></gauge> and the given record
// XML. A slot already filled ends the job.
void set(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::XMLBufferWriter& record_xml);

// Copies the stored field and its two XML texts. An empty slot ends the job.
void get(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::XMLBufferWriter& file_xml,
         Fenn::XMLBufferWriter& record_xml);

// Erases the entry if the slot is filled and the entry still exists; the
// slot is empty afterwards in every case.
void reset();

} // namespace Tamrik::InlineDefaultGaugeField
