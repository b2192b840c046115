#pragma once
// The record file of a Tamrik::EigenInfo: the stored file XML, then
//   record 1  <NumElem><n_vec>n</n_vec></NumElem>, the largest eigenvalue
//             (global data, one double)
//   record 2  the stored record XML, the n eigenvalues (global data)
//   record 3 + i, i < n   <dummy_record_xml/>, eigenvector i (a fermion)
// The entries "EigenInfo" of the Harl write and read maps.
//
// Collective (the record writer and reader). The writer refuses an object
// whose vector count is not its eigenvalue count, before any file is made;
// the reader checks n_vec against what the file can hold before it sizes
// anything by it. Every failure ends the job with status 1.

#include <string>

#include "fenn/fennfile.h"

namespace Tamrik {

void HarlWriteEigenInfo(const std::string& object_id, const std::string& file_name,
                        Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar);

// The entry is created before any record is read: an id already in the map
// is refused before the file's counts are read.
void HarlReadEigenInfo(const std::string& object_id, const std::string& file_name,
                       Fenn::Fenn_serialparallel_t serpar);

} // namespace Tamrik
