#pragma once
// The gauge-field kernels: reunitarisation, SU(2) subgroups, SU(3)
// projection, the unitarity check and long shifts, the traceless
// anti-hermitian projection, the series and exact exponentials and the
// stout-smearing kernels. Which of them communicate is stated in each
// header.

#include "util/gauge/eesu3.h"
#include "util/gauge/expm12.h"
#include "util/gauge/expmat.h"
#include "util/gauge/expsu3.h"
#include "util/gauge/reunit.h"
#include "util/gauge/shift2.h"
#include "util/gauge/stout_utils.h"
#include "util/gauge/su2extract.h"
#include "util/gauge/su3proj.h"
#include "util/gauge/sun_proj.h"
#include "util/gauge/sunfill.h"
#include "util/gauge/taproj.h"
#include "util/gauge/unit_check.h"
