#ifndef KEVO_BLUELIGHTD_DWF_H
#define KEVO_BLUELIGHTD_DWF_H
/*
 * The optimized domain-wall solver, double-precision copy. A plain C library
 * that keeps its own copy of the gauge field and of five-dimensional fermions
 * and solves D psi = b for the domain-wall operator
 *   D = Dxx + H,
 *   (Dxx psi)(x,s) = M psi(x,s) + 2 P+ psi(x,s+1) + 2 P- psi(x,s-1),
 *   psi(x,Ls) = -m_f psi(x,0), psi(x,-1) = -m_f psi(x,Ls-1),
 *   (H psi)(x,s) = sum_mu U_mu(x)(1+g_mu) psi(x+mu,s) + U_mu(x-mu)^+(1-g_mu) psi(x-mu,s),
 * periodic in every direction (boundary phases belong in the links), by an
 * even-odd preconditioned conjugate gradient on the odd sites.
 *
 * Values cross only through the callbacks, one real number per call, at
 * global coordinates of this node's block. State lives in the library, one
 * instance per precision copy; nothing here is reentrant.
 *
 * Collective (every node calls it, in the same order): _cg_solver,
 * _Dirac_Operator, _Dirac_Operator_conjugate, _Fermion_Dot_Product; _init is
 * collective in effect (every node must make the same call; it reads the
 * logical node grid of the message-passing layer). Everything else is local.
 *
 * Failure is reported by status 1 or a null handle; the library never aborts
 * and prints only its init line and init refusals on node 0.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Kevo_bluelightd_DWF_Fermion_s Kevo_bluelightd_DWF_Fermion;
typedef struct Kevo_bluelightd_DWF_Gauge_s Kevo_bluelightd_DWF_Gauge;

/* coordinates: global x0..x3, then s; colour 0..2, spin 0..3, part 0 real, 1 imaginary. */
typedef double (*Kevo_bluelightd_DWF_fermion_reader)(const void* object, void* env, const int coordinates[5],
                                                     int colour, int spin, int part);
typedef void (*Kevo_bluelightd_DWF_fermion_writer)(void* object, void* env, const int coordinates[5], int colour,
                                                   int spin, int part, double value);
/* coordinates: global x0..x3; the element (row, column) of U_mu(x). */
typedef double (*Kevo_bluelightd_DWF_gauge_reader)(const void* object, void* env, const int coordinates[4], int mu,
                                                   int row, int column, int part);

/* lattice: global extents of directions 0..3, then Ls. alloc/release: null
 * for malloc/free. 0 on success; 1 when already initialised, an extent or Ls
 * is odd or not positive, no logical node grid (or one of more than four
 * dimensions) is declared, a split direction leaves a node fewer than two
 * sites, or memory runs out. Prints "DWF init: Version 1.3.3 (bluelight
 * double)" on node 0. */
int Kevo_bluelightd_DWF_init(const int lattice[5], void* (*alloc)(size_t), void (*release)(void*));
void Kevo_bluelightd_DWF_fini(void);

Kevo_bluelightd_DWF_Fermion* Kevo_bluelightd_DWF_allocate_fermion(void);
/* Reads every site of the block in lexicographic order (direction 0 fastest),
 * for s = 0, 2, .., Ls-2, spin, colour: real at s, real at s+1, imaginary at
 * s, imaginary at s+1. */
Kevo_bluelightd_DWF_Fermion* Kevo_bluelightd_DWF_load_fermion(const void* object, void* env,
                                                              Kevo_bluelightd_DWF_fermion_reader reader);
/* The same order of calls, handing over the stored values. */
void Kevo_bluelightd_DWF_save_fermion(void* object, void* env, Kevo_bluelightd_DWF_fermion_writer writer,
                                      Kevo_bluelightd_DWF_Fermion* fermion);
void Kevo_bluelightd_DWF_delete_fermion(Kevo_bluelightd_DWF_Fermion* fermion);

/* links: U_mu(x) at every local site (lexicographic order, mu, row, column,
 * part). shifted: for every split direction mu in increasing order, at every
 * site x of the block's lower face in mu, the link U_mu(x - mu) (the caller's
 * field shifted back by one site in its own direction). */
Kevo_bluelightd_DWF_Gauge* Kevo_bluelightd_DWF_load_gauge(const void* links, const void* shifted, void* env,
                                                          Kevo_bluelightd_DWF_gauge_reader reader);
void Kevo_bluelightd_DWF_delete_gauge(Kevo_bluelightd_DWF_Gauge* gauge);

/* Collective. Solves D psi = b from the odd half of x0 until the squared
 * norm of the residual of the odd normal equations, summed over the lattice,
 * is at most eps (at least min_iter iterations, at most max_iter unless
 * min_iter is larger). out_iter: iterations that completed without meeting
 * the test; out_eps: the last squared residual norm. 0 when the test is met
 * (also by the starting guess); 1 when it is not met at the end, when a
 * search direction vanishes, or when the copy is not initialised. */
int Kevo_bluelightd_DWF_cg_solver(Kevo_bluelightd_DWF_Fermion* psi, double* out_eps, int* out_iter,
                                  Kevo_bluelightd_DWF_Gauge* gauge, Kevo_bluelightd_DWF_Fermion* x0,
                                  Kevo_bluelightd_DWF_Fermion* b, int min_iter, int max_iter, double M, double m_f,
                                  double eps);

/* Collective. result = D source (result and source must differ). */
void Kevo_bluelightd_DWF_Dirac_Operator(Kevo_bluelightd_DWF_Fermion* result, Kevo_bluelightd_DWF_Gauge* gauge,
                                        Kevo_bluelightd_DWF_Fermion* source, double M, double m_f);
/* Collective. result = D^+ source. */
void Kevo_bluelightd_DWF_Dirac_Operator_conjugate(Kevo_bluelightd_DWF_Fermion* result,
                                                  Kevo_bluelightd_DWF_Gauge* gauge,
                                                  Kevo_bluelightd_DWF_Fermion* source, double M, double m_f);
/* result = a + scale b; result may be a or b. */
void Kevo_bluelightd_DWF_Add_Fermion(Kevo_bluelightd_DWF_Fermion* result, Kevo_bluelightd_DWF_Fermion* a,
                                     Kevo_bluelightd_DWF_Fermion* b, double scale);
/* Collective. *re + i *im = sum over the lattice of conj(a) b. */
void Kevo_bluelightd_DWF_Fermion_Dot_Product(double* re, double* im, Kevo_bluelightd_DWF_Fermion* a,
                                             Kevo_bluelightd_DWF_Fermion* b);

#ifdef __cplusplus
}
#endif

#endif /* KEVO_BLUELIGHTD_DWF_H */
