#pragma once
// The site pass of the momentum projection: for every local site, the
// products of its momentum phases with the site values of several fields,
// added into one table indexed by (slice, field, momentum). One pass over the
// sites serves every field, momentum and slice; the caller then makes one
// global sum of the whole table.
//
// Local and pure: reads and writes only the arrays it is given, allocates
// nothing, checks nothing and cannot fail. Compiled for several instruction
// sets (the loader picks the widest the processor has) with the same words
// on every one: no step is fused.
//
// Layout, with K momenta and F fields:
//   phases:  re[i*K + k], im[i*K + k] for local site i, momentum k;
//   table:   re[(t*F + f)*K + k], im[...] for slice t, field f, momentum k;
//   values:  field f at site i, complex as (re, im) at values[f][2i], real at
//            values[f][i];
//   slice:   the slice of local site i, 0 <= slice[i] < the table's slices.
// Per site and momentum, in increasing site order:
//   complex  re += pr*vr - pi*vi;  im += pr*vi + pi*vr;
//   real     re += pr*v;           im += pi*v;
// each product rounded on its own. That is the rounding of the site product
// phase * value of the site types, added site by site, so every table entry
// equals the node's one-momentum-at-a-time sum word for word.

namespace Tamrik::SftKernel {

void accumulateComplex(double* table_re, double* table_im, const double* phase_re, const double* phase_im,
                       const int* slice, const double* const* values, int nfields, int nmom, long sites);

void accumulateReal(double* table_re, double* table_im, const double* phase_re, const double* phase_im,
                    const int* slice, const double* const* values, int nfields, int nmom, long sites);

} // namespace Tamrik::SftKernel
