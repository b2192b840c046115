#pragma once
// The scalar types that the binary and text streams read and write one value
// at a time, as a list macro: FENN_IO_SCALAR_TYPES(X) expands X(T) for each.
// char and the string types have rules of their own and are not listed.

#define FENN_IO_SCALAR_TYPES(X)                                                                                        \
  X(short) X(unsigned short) X(int) X(unsigned int) X(long) X(unsigned long) X(float) X(double) X(bool)
