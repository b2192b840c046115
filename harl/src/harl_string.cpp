/*
 * Implements an owned, heap-allocated text whose length counts the terminating zero, so "abc" has
 * length 4 and an unset string has a null pointer and length 0. Replacing the content frees the
 * old buffer first. Failed allocations of text abort the program, while Harl_string_create returns
 * null.
 */
#include "harl.h"

#include <sorv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

Harl_String* Harl_string_create()
{
  auto* s = static_cast<Harl_String*>(std::malloc(sizeof(Harl_String)));
  if (s == nullptr) return nullptr;
  s->string = nullptr;
  s->length = 0;
  return s;
}

void Harl_string_destroy(Harl_String* s)
{
  if (s == nullptr) return;
  // The buffer is freed only when length is not 0, so code that stores a buffer in string must set
  // length too.
  if (s->length != 0) std::free(s->string);
  std::free(s);
}

void Harl_string_set(Harl_String* s, const char* text)
{
  if (s == nullptr) {
    std::fprintf(stderr, "Attempt to set NULL Harl_String\n");
    std::fflush(stderr);
    Sorv_abort(-1);
  }
  // The old buffer goes before text is read, so text must not point into it.
  std::free(s->string);
  s->string = nullptr;
  s->length = 0;
  if (text == nullptr) return;
  const size_t n = std::strlen(text) + 1;
  s->string = static_cast<char*>(std::malloc(n));
  if (s->string == nullptr) {
    std::fprintf(stderr, "Oops Malloc failed\n");
    Sorv_abort(-1);
  }
  std::memcpy(s->string, text, n);
  s->length = n;
}

size_t Harl_string_length(const Harl_String* s)
{
  if (s == nullptr) {
    std::fprintf(stderr, "Attempt to get length of NULL Harl_String*\n");
    std::fflush(stderr);
    Sorv_abort(-1);
  }
  return s->length;
}

// The buffer still belongs to s: the pointer is null for an unset string and goes stale once the
// content is replaced or s is destroyed.
char* Harl_string_ptr(Harl_String* s)
{
  if (s == nullptr) {
    std::fprintf(stderr, "Attempt to get characters of NULL Harl_String*\n");
    std::fflush(stderr);
    Sorv_abort(-1);
  }
  return s->string;
}

void Harl_string_copy(Harl_String* dest, const Harl_String* src)
{
  // Copying a string onto itself has to stop here, or its only buffer would be freed below.
  if (dest == nullptr || src == nullptr || dest == src) return;
  std::free(dest->string);
  dest->string = nullptr;
  dest->length = 0;
  if (src->length == 0 || src->string == nullptr) return;
  dest->string = static_cast<char*>(std::malloc(src->length));
  if (dest->string == nullptr) {
    std::fprintf(stderr, "Bugger\n");
    std::fflush(stderr);
    Sorv_abort(-1);
  }
  std::memcpy(dest->string, src->string, src->length);
  dest->length = src->length;
}

void Harl_string_realloc(Harl_String* s, size_t n)
{
  if (s == nullptr) return;
  if (n == 0) {
    std::free(s->string);
    s->string = nullptr;
    s->length = 0;
    return;
  }
  char* fresh = static_cast<char*>(std::calloc(n, 1));
  if (fresh == nullptr) {
    std::printf("Harl_string_realloc: Can't malloc size %zu\n", n);
    std::fflush(stdout);
    Sorv_abort(-1);
  }
  if (s->string != nullptr && s->length != 0) {
    // Leaves room for the terminator. Shrinking "hello" (length 6) to 4 keeps 3 characters, "hel";
    // when growing, calloc has already zeroed the rest.
    const size_t keep = (s->length < n ? s->length : n) - 1;
    const size_t text = strnlen(s->string, keep);
    std::memcpy(fresh, s->string, text);
    fresh[text] = '\0';
  }
  std::free(s->string);
  s->string = fresh;
  s->length = n;
}
