/*
 * Builds, encodes, decodes and compares the small XML records that describe a file, a data record,
 * its checksums and the ILDG format. Each field is a tag struct whose occur count says whether it
 * is missing (0), defined (1) or repeated (more). Encoding writes the defined fields into an
 * InnerText under a budget, and encode_wrapped adds the declaration and wrapper. Decoding resets
 * the struct from its template, lets decode_wrapped offer each inner element to the fields, and
 * then counts errors from occur. Structs from the create functions are released by the matching
 * destroy functions.
 */
#include "harl.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The blanks that separate list elements and are trimmed around tag names and values.
const char* const ws = " \t\n\r";

// Written into the opening ildgFormat tag. Harl_next_tag skips attributes, so decoding does not
// depend on them.
const char* const ildg_attributes =
    "xmlns=\"http://www.lqcd.org/ildg\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.lqcd.org/ildg/filefmt.xsd\"";

// Clearing the whole struct sets occur to 0, so a new field is undefined until something fills it.
// A name too long for the array is cut.
template <class Tag>
Tag named(const char* name)
{
  Tag t;
  std::memset(&t, 0, sizeof t);
  std::snprintf(t.name, sizeof t.name, "%s", name);
  return t;
}

Harl_IntListTag named_list(const char* name)
{
  Harl_IntListTag t = named<Harl_IntListTag>(name);
  t.n = 1;
  return t;
}

// With a plain increment, a 16-bit count would come back to 1 after 65537 repeats and the tag
// would pass as occurring exactly once.
void bump(short& occur)
{
  // Counts come from untrusted files: saturate instead of wrapping.
  if (occur < SHRT_MAX) ++occur;
}

// Copies at most max characters and terminates; true when nothing was cut.
bool copy_bounded(char* dst, const char* src, size_t max)
{
  // Looking at max + 1 characters is enough to tell whether the text is too long. With max 3 and
  // "abcde", n is 4, "abc" is stored and the result is false. The destination needs max + 1 bytes.
  const size_t n = strnlen(src, max + 1);
  const size_t k = n > max ? max : n;
  std::memcpy(dst, src, k);
  dst[k] = '\0';
  return n <= max;
}

// Null text makes the field undefined. Text that is too long is still stored in its cut form and
// marked defined, with Harl_FAIL_MEMORY as the only sign of the loss.
int set_text(Harl_TextTag* t, const char* text)
{
  if (text == nullptr) {
    t->occur = 0;
    return Harl_FAIL_ARGUMENT;
  }
  const bool whole = copy_bounded(t->value, text, Harl_MAXVALUELEN);
  t->occur = 1;
  return whole ? Harl_OK : Harl_FAIL_MEMORY;
}

// A whole base-10 int, optionally surrounded by blanks.
bool parse_int(const char* begin, const char* end, int* out)
{
  // The token is copied so that it ends in a null character; otherwise strtol could not be held to
  // the range up to end.
  std::string tok(begin, end);
  const char* s = tok.c_str();
  s += std::strspn(s, ws);
  if (*s == '\0') return false;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
  // mistaken for a new one.
  errno = 0;
  char* stop = nullptr;
  const long v = std::strtol(s, &stop, 10);
  // Where long is wider than int, a value can pass strtol and still not fit, hence the separate
  // limits. The result is stored only after all tests, so a failure leaves *out as it was.
  if (stop == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  stop += std::strspn(stop, ws);
  if (*stop != '\0') return false;
  *out = static_cast<int>(v);
  return true;
}

bool parse_hex32(const char* s, uint32_t* out)
{
  s += std::strspn(s, ws);
  // Checking the digits first refuses forms that strtoull would take: "-1" has no leading digit,
  // and "0x1f" stops after the 0 with "x1f" left over. Nine digits such as 1ffffffff get this far
  // but fail the 32-bit limit below.
  const size_t digits = std::strspn(s, "0123456789abcdefABCDEF");
  if (digits == 0) return false;
  const char* rest = s + digits;
  rest += std::strspn(rest, ws);
  if (*rest != '\0') return false;
  errno = 0;
  const unsigned long long v = std::strtoull(s, nullptr, 16);
  if (errno == ERANGE || v > 0xffffffffull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// True when text holds an opening tag of this name.
bool has_open_tag(const char* text, const char* name)
{
  // Closing tags do not match, because their name is read with the slash in front. Each step moves
  // past one '<' or to the end of the text, so the loop ends.
  char tag[Harl_MAXTAGLEN + 1];
  const char* left = nullptr;
  const char* p = text;
  while (*p != '\0') {
    p = Harl_next_tag(p, tag, &left);
    if (tag[0] == '\0') return false;
    if (std::strcmp(tag, name) == 0) return true;
  }
  return false;
}

// The common decoding road: optional declaration, exactly one wrapper, then
// every inner element offered to the record's fields.
template <class Offer>
int decode_wrapped(const Harl_String* s, const char* wrapper_name, Offer offer)
{
  std::string text;
  // Reading stops at the first null character or at the stated length, whichever comes first, so
  // the string need not be terminated. A missing string is treated as empty text and fails as bad
  // XML.
  if (s != nullptr && s->string != nullptr) text.assign(s->string, strnlen(s->string, s->length));
  char tag[Harl_MAXTAGLEN + 1];
  char value[Harl_MAXVALUELEN + 1];
  const char* left = nullptr;
  const char* p = Harl_next_tag(text.c_str(), tag, &left);
  // Without a declaration the first tag is already the wrapper, so reading starts again from the
  // beginning.
  if (std::strcmp(tag, "?xml") != 0) p = text.c_str();

  Harl_TextTag wrapper = named<Harl_TextTag>(wrapper_name);
  p = Harl_get_tag_value(p, tag, value);
  Harl_decode_as_string(tag, value, &wrapper);
  // The wrapper counts only if it is the first element after the optional declaration; any other
  // element there leaves occur at 0.
  if (wrapper.occur != 1) return Harl_FAIL_XML;
  // A wrapper that is never closed is a cut text, not a record.
  if (text.find(std::string("</") + wrapper_name) == std::string::npos) return Harl_FAIL_XML;
  // A second wrapper, nested or following, would leave it unclear which one holds the fields.
  if (has_open_tag(wrapper.value, wrapper_name) || has_open_tag(p, wrapper_name)) return Harl_FAIL_XML;

  const char* q = wrapper.value;
  while (*q != '\0') {
    // Each call consumes one whole element, so only the outermost ones are offered, with anything
    // nested inside left as part of the value. Unknown names are no error here: the return value 0
    // says only that the wrapper was sound, and callers check the fields by occur.
    q = Harl_get_tag_value(q, tag, value);
    if (tag[0] == '\0') break;
    offer(tag, value);
  }
  return 0;
}

// The common encoding road; inner holds the encoded fields.
int encode_wrapped(Harl_String* s, const char* wrapper_name, const char* attributes, const char* inner,
                   bool inner_overflow, const char* overflow_msg)
{
  if (s == nullptr) return Harl_FAIL_ARGUMENT;
  int status = Harl_OK;
  Harl_TextTag wrapper = named<Harl_TextTag>(wrapper_name);
  if (attributes != nullptr) copy_bounded(wrapper.tagattr, attributes, Harl_MAXATTRLEN);
  // After an overflow the cut text is still encoded, so the caller must go by the status and not
  // by the presence of a string.
  if (set_text(&wrapper, inner) != Harl_OK || inner_overflow) status = Harl_FAIL_MEMORY;

  Harl_string_realloc(s, Harl_MAXRECSIZE);
  const size_t decl = std::strlen(Harl_XML_DECLARATION);
  // One byte is held back for the terminating null. The budget is signed because a negative value
  // is the overflow mark for all the writing functions.
  int budget = static_cast<int>(Harl_MAXRECSIZE - 1) - static_cast<int>(decl);
  if (budget < 0) {
    std::printf("%s\n", overflow_msg);
    return Harl_FAIL_MEMORY;
  }
  std::memcpy(s->string, Harl_XML_DECLARATION, decl + 1);
  Harl_encode_as_string(s->string + decl, &wrapper, &budget);
  if (budget < 0) status = Harl_FAIL_MEMORY;
  if (status != Harl_OK) std::printf("%s\n", overflow_msg);
  return status;
}

// Gathers the encoded fields: end is where the next one goes and budget is the room left. The
// buffer has one byte more than the budget for the null character. As end points into the struct's
// own buffer, a copy would still write into the original.
struct InnerText {
  char buf[Harl_MAX_TAG_BUDGET + 1];
  char* end;
  int budget;
  InnerText() : end(buf), budget(Harl_MAX_TAG_BUDGET) { buf[0] = '\0'; }
};

char* encode_value(char* text, const char* name, const char* tagattr, const char* value, int* budget,
                   const char* who)
{
  text = Harl_write_tag(text, name, tagattr, budget);
  text = Harl_strncat(text, value, budget);
  // An exact fit counts as overflow too, since the closing tag still has to follow. Setting -1
  // makes every later write on this budget do nothing.
  if (*budget <= 0) {
    // No room left for the closing tag.
    std::printf("%s: Buffer overflow\n", who);
    *budget = -1;
    return text;
  }
  text = Harl_write_endtag(text, name, budget);
  if (*budget < 0) std::printf("%s: Buffer overflow\n", who);
  return text;
}

// These names are the tag names in the XML, used for both writing and matching, so changing one
// changes the file format.
Harl_RecordInfo record_template()
{
  Harl_RecordInfo r;
  r.version = named<Harl_TextTag>("version");
  r.date = named<Harl_TextTag>("date");
  r.globaldata = named<Harl_IntTag>("globaldata");
  r.datatype = named<Harl_TextTag>("datatype");
  r.precision = named<Harl_TextTag>("precision");
  r.colors = named<Harl_IntTag>("colors");
  r.spins = named<Harl_IntTag>("spins");
  r.typesize = named<Harl_IntTag>("typesize");
  r.datacount = named<Harl_IntTag>("datacount");
  return r;
}

Harl_FileInfo file_template()
{
  Harl_FileInfo f;
  f.version = named<Harl_TextTag>("version");
  f.spacetime = named<Harl_IntTag>("spacetime");
  f.dims = named_list("dims");
  f.volfmt = named<Harl_IntTag>("volfmt");
  return f;
}

Harl_FileInfo_V1p0 file_template_v1p0()
{
  Harl_FileInfo_V1p0 f;
  f.version = named<Harl_TextTag>("version");
  f.spacetime = named<Harl_IntTag>("spacetime");
  f.dims = named_list("dims");
  f.multifile = named<Harl_IntTag>("multifile");
  return f;
}

Harl_ChecksumInfo checksum_template()
{
  Harl_ChecksumInfo c;
  c.version = named<Harl_TextTag>("version");
  c.suma = named<Harl_Hex32Tag>("suma");
  c.sumb = named<Harl_Hex32Tag>("sumb");
  return c;
}

Harl_IldgFormatInfo ildg_template()
{
  Harl_IldgFormatInfo f;
  f.version = named<Harl_TextTag>("version");
  f.field = named<Harl_TextTag>("field");
  f.precision = named<Harl_IntTag>("precision");
  f.lx = named<Harl_IntTag>("lx");
  f.ly = named<Harl_IntTag>("ly");
  f.lz = named<Harl_IntTag>("lz");
  f.lt = named<Harl_IntTag>("lt");
  return f;
}

// Copies the template byte by byte into malloc memory, which is why the destroy functions can
// simply call free. T must be trivially copyable. Gives nullptr when memory runs out.
template <class T>
T* allocate(const T& init)
{
  auto* p = static_cast<T*>(std::malloc(sizeof(T)));
  if (p != nullptr) std::memcpy(static_cast<void*>(p), &init, sizeof(T));
  return p;
}

// A lattice extent read from a file must be positive; an invalid one counts
// as an error and leaves the element undefined.
int require_positive(Harl_IntTag* t, const char* who)
{
  // A field that is missing or repeated has already been counted by its occur check, so only a
  // defined one is tested here.
  if (t->occur == 1 && t->value <= 0) {
    std::printf("%s: %s must be positive, found %d\n", who, t->name, t->value);
    t->occur = 0;
    return 1;
  }
  return 0;
}

} // namespace

// ---- Tag reading ----------------------------------------------------------

const char* Harl_next_token(const char* text, const char* delims)
{
  // Without a delimiter in the text this points at the terminating null, so callers can test for
  // the end there.
  return text + std::strcspn(text, delims);
}

const char* Harl_next_nontoken(const char* text, const char* delims)
{
  return text + std::strspn(text, delims);
}

// Reads the next tag name and returns the position after its '>'. With no '<' left, tag becomes
// empty and the result is the end of the text, which is how callers know to stop. The tag buffer
// must hold Harl_MAXTAGLEN + 1 characters; left_angle may be null.
const char* Harl_next_tag(const char* text, char* tag, const char** left_angle)
{
  const char* p = std::strchr(text, '<');
  if (p == nullptr) {
    const char* end = text + std::strlen(text);
    tag[0] = '\0';
    if (left_angle != nullptr) *left_angle = end;
    return end;
  }
  if (left_angle != nullptr) *left_angle = p;
  p = Harl_next_nontoken(p + 1, ws);
  // The name ends at a blank or '>', so attributes are dropped.
  const char* q = Harl_next_token(p, " >\t\n\r");
  size_t n = static_cast<size_t>(q - p);
  if (n > static_cast<size_t>(Harl_MAXTAGLEN)) {
    std::printf("Harl_next_tag: tag too long - truncated\n");
    n = Harl_MAXTAGLEN;
  }
  std::memcpy(tag, p, n);
  tag[n] = '\0';
  const char* gt = std::strchr(q, '>');
  // An opening tag that is never finished uses up the rest of the text, so a caller's loop still
  // comes to an end.
  return gt != nullptr ? gt + 1 : q + std::strlen(q);
}

// Reads one element and returns the position after its closing tag. The value is trimmed of blanks
// on both sides and must have room for Harl_MAXVALUELEN + 1 characters. If the closing tag is
// missing, the value runs to the end of the text; decode_wrapped therefore looks for the wrapper's
// closing tag itself.
const char* Harl_get_tag_value(const char* text, char* tag, char* value)
{
  const char* left = nullptr;
  const char* p = Harl_next_tag(text, tag, &left);
  value[0] = '\0';
  if (tag[0] == '\0') return p;
  p = Harl_next_nontoken(p, ws);

  const std::string close = std::string("</") + tag;
  const char* found = nullptr;
  for (const char* s = p; (s = std::strstr(s, close.c_str())) != nullptr; ++s) {
    // The name must end here, or a longer one would match: for the tag spin, the text "</spins>"
    // also starts with "</spin", but the next character is s and the search goes on.
    const char after = s[close.size()];
    if (after == '>' || after == '\0' || std::strchr(ws, after) != nullptr) {
      found = s;
      break;
    }
  }
  const char* end = found != nullptr ? found : p + std::strlen(p);
  size_t n = static_cast<size_t>(end - p);
  if (n > static_cast<size_t>(Harl_MAXVALUELEN)) {
    std::printf("Harl_get_tag_value: string truncated");
    n = Harl_MAXVALUELEN;
  }
  std::memcpy(value, p, n);
  while (n > 0 && std::strchr(ws, value[n - 1]) != nullptr) --n;
  value[n] = '\0';
  if (found == nullptr) return end;
  const char* gt = std::strchr(found, '>');
  return gt != nullptr ? gt + 1 : found + std::strlen(found);
}

// A different name is passed over silently, so that each element can be offered to every field in
// turn. A repeated tag overwrites the value and raises occur to 2, which the occur checks then
// refuse.
void Harl_decode_as_string(const char* tag, const char* value, Harl_TextTag* t)
{
  if (std::strcmp(tag, t->name) != 0) return;
  if (!copy_bounded(t->value, value, Harl_MAXVALUELEN)) std::printf("Harl_decode_as_string: string truncated");
  t->tagattr[0] = '\0';
  bump(t->occur);
}

void Harl_decode_as_int(const char* tag, const char* value, Harl_IntTag* t)
{
  if (std::strcmp(tag, t->name) != 0) return;
  int v = 0;
  if (!parse_int(value, value + std::strlen(value), &v)) {
    std::printf("Harl_decode_as_int: tag %s holds no integer\n", t->name);
    // Leaving without raising occur makes a malformed number look like a missing tag, so the later
    // check reports it as an error.
    return;
  }
  t->value = v;
  t->tagattr[0] = '\0';
  bump(t->occur);
}

void Harl_decode_as_hex32(const char* tag, const char* value, Harl_Hex32Tag* t)
{
  if (std::strcmp(tag, t->name) != 0) return;
  uint32_t v = 0;
  if (!parse_hex32(value, &v)) {
    std::printf("Harl_decode_as_hex32: tag %s holds no 32-bit hexadecimal number\n", t->name);
    return;
  }
  t->value = v;
  t->tagattr[0] = '\0';
  bump(t->occur);
}

void Harl_decode_as_intlist(const char* tag, const char* value, Harl_IntListTag* t)
{
  if (std::strcmp(tag, t->name) != 0) return;
  // The numbers are collected here first, so a list that is too long or holds a bad element leaves
  // the field untouched rather than half filled.
  int vals[Harl_MAXINTARRAY];
  int count = 0;
  const char* p = value;
  for (;;) {
    p = Harl_next_nontoken(p, ws);
    if (*p == '\0') break;
    if (count == Harl_MAXINTARRAY) {
      std::printf("Harl_decode_as_intlist: exceeded internal array dimensions %d\n", Harl_MAXINTARRAY);
      return;
    }
    const char* q = Harl_next_token(p, ws);
    if (!parse_int(p, q, &vals[count])) {
      std::printf("Harl_decode_as_intlist: tag %s holds a value that is no integer\n", t->name);
      return;
    }
    ++count;
    p = q;
  }
  // A blank element leaves the list undefined. For " 4 4 8 " the count is 3 and n becomes 3.
  if (count == 0) return;
  std::memcpy(t->value, vals, sizeof(int) * static_cast<size_t>(count));
  t->n = count;
  t->tagattr[0] = '\0';
  bump(t->occur);
}

// Returns 1 for a missing as well as a repeated tag, so decoders can add the results up into an
// error count.
int Harl_check_string_occur(const Harl_TextTag* t)
{
  if (t->occur == 1) return 0;
  std::printf("Harl_check_string_occur: error %s tag count %d\n", t->name, t->occur);
  return 1;
}

int Harl_check_int_occur(const Harl_IntTag* t)
{
  if (t->occur == 1) return 0;
  std::printf("Harl_check_int_occur: error %s tag count %d\n", t->name, t->occur);
  return 1;
}

int Harl_check_intarray_occur(const Harl_IntListTag* t)
{
  if (t->occur == 1) return 0;
  std::printf("Harl_check_intarray_occur: error %s tag count %d\n", t->name, t->occur);
  return 1;
}

int Harl_check_hex32_occur(const Harl_Hex32Tag* t)
{
  if (t->occur == 1) return 0;
  std::printf("Harl_check_hex32_occur: error %s tag count %d\n", t->name, t->occur);
  return 1;
}

// ---- Tag writing ----------------------------------------------------------

char* Harl_strncat(char* text, const char* part, int* budget)
{
  // A negative budget marks an earlier overflow, and from then on nothing more is written. Callers
  // can thus chain many writes and test the budget once at the end.
  if (*budget < 0) return text;
  const size_t len = std::strlen(part);
  const size_t room = static_cast<size_t>(*budget);
  if (len <= room) {
    // The null character is copied but not charged to the budget, so the buffer must have one byte
    // more than the budget. With budget 5, "abc" leaves 2; "wxyz" then stores only "wx" and sets
    // the budget to -1.
    std::memcpy(text, part, len + 1);
    *budget -= static_cast<int>(len);
    return text + len;
  }
  std::memcpy(text, part, room);
  text[room] = '\0';
  *budget = -1;
  return text + room;
}

char* Harl_write_tag(char* text, const char* tag, const char* tagattr, int* budget)
{
  text = Harl_strncat(text, "<", budget);
  text = Harl_strncat(text, tag, budget);
  // The separating blank is written only when attributes follow, so a plain tag stays free of
  // stray blanks.
  if (tagattr != nullptr && tagattr[0] != '\0') {
    text = Harl_strncat(text, " ", budget);
    text = Harl_strncat(text, tagattr, budget);
  }
  return Harl_strncat(text, ">", budget);
}

char* Harl_write_endtag(char* text, const char* tag, int* budget)
{
  text = Harl_strncat(text, "</", budget);
  text = Harl_strncat(text, tag, budget);
  return Harl_strncat(text, ">", budget);
}

// An undefined field is left out altogether instead of being written empty, and the returned
// position is then the unchanged text.
char* Harl_encode_as_string(char* text, const Harl_TextTag* t, int* budget)
{
  if (t->occur == 0) return text;
  return encode_value(text, t->name, t->tagattr, t->value, budget, "Harl_encode_as_string");
}

char* Harl_encode_as_int(char* text, const Harl_IntTag* t, int* budget)
{
  if (t->occur == 0) return text;
  char v[16];
  std::snprintf(v, sizeof v, "%d", t->value);
  return encode_value(text, t->name, t->tagattr, v, budget, "Harl_encode_as_int");
}

char* Harl_encode_as_hex32(char* text, const Harl_Hex32Tag* t, int* budget)
{
  if (t->occur == 0) return text;
  char v[16];
  // Plain hexadecimal without a prefix, the form parse_hex32 accepts; leading zeros are not
  // written.
  std::snprintf(v, sizeof v, "%x", t->value);
  return encode_value(text, t->name, t->tagattr, v, budget, "Harl_encode_as_hex32");
}

char* Harl_encode_as_intlist(char* text, const Harl_IntListTag* t, int n, int* budget)
{
  if (t->occur == 0) return text;
  std::string v;
  // The length comes from the caller and not from t->n, so it is held to the size of the array.
  const int count = n < 0 ? 0 : (n > Harl_MAXINTARRAY ? Harl_MAXINTARRAY : n);
  for (int i = 0; i < count; ++i) {
    char one[16];
    // Every number is followed by a blank, so 4, 4, 8 become "4 4 8 ". Harl_get_tag_value trims
    // the last blank when the list is read back.
    std::snprintf(one, sizeof one, "%d ", t->value[i]);
    v += one;
  }
  return encode_value(text, t->name, t->tagattr, v.c_str(), budget, "Harl_encode_as_intlist");
}

// ---- Record metadata ------------------------------------------------------

Harl_RecordInfo* Harl_create_record_info(int globaldata, const char* datatype, const char* precision,
                                         int colors, int spins, int typesize, int datacount)
{
  // The insert calls refuse null text and, for the counts, zero. Such a field stays undefined and
  // is left out when the record is encoded, so passing 0 for colors or spins omits those tags. The
  // statuses are not passed on: nullptr means only that memory ran out.
  Harl_RecordInfo* ri = allocate(record_template());
  if (ri == nullptr) return nullptr;
  Harl_insert_record_version(ri, "1.0");
  const std::time_t now = std::time(nullptr);
  std::tm utc;
  // asctime_r needs at least 26 bytes and ends its text with a newline, which
  // Harl_insert_record_date turns into a blank.
  char date[64];
  if (gmtime_r(&now, &utc) != nullptr && asctime_r(&utc, date) != nullptr) Harl_insert_record_date(ri, date);
  Harl_insert_globaldata(ri, globaldata);
  Harl_insert_datatype(ri, datatype);
  Harl_insert_precision(ri, precision);
  Harl_insert_colors(ri, colors);
  Harl_insert_spins(ri, spins);
  Harl_insert_typesize(ri, typesize);
  Harl_insert_datacount(ri, datacount);
  return ri;
}

void Harl_destroy_record_info(Harl_RecordInfo* ri)
{
  std::free(ri);
}

int Harl_encode_record_info(Harl_String* s, const Harl_RecordInfo* ri)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  // The order of these calls is the order of the tags in the XML. None is checked on its own,
  // because an overflow keeps the budget negative to the end.
  InnerText in;
  in.end = Harl_encode_as_string(in.end, &ri->version, &in.budget);
  in.end = Harl_encode_as_string(in.end, &ri->date, &in.budget);
  in.end = Harl_encode_as_int(in.end, &ri->globaldata, &in.budget);
  in.end = Harl_encode_as_string(in.end, &ri->datatype, &in.budget);
  in.end = Harl_encode_as_string(in.end, &ri->precision, &in.budget);
  in.end = Harl_encode_as_int(in.end, &ri->colors, &in.budget);
  in.end = Harl_encode_as_int(in.end, &ri->spins, &in.budget);
  in.end = Harl_encode_as_int(in.end, &ri->typesize, &in.budget);
  in.end = Harl_encode_as_int(in.end, &ri->datacount, &in.budget);
  return encode_wrapped(s, "telvarRecord", nullptr, in.buf, in.budget < 0,
                        "Harl_encode_record_info: record_string overflow");
}

// Returns 0 for a good record, a Harl code for a null struct or bad wrapper, or else the number of
// bad fields. The struct is reset first, so nothing survives from an earlier use.
int Harl_decode_record_info(Harl_RecordInfo* ri, const Harl_String* s)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  *ri = record_template();
  const int status = decode_wrapped(s, "telvarRecord", [ri](const char* tag, const char* value) {
    Harl_decode_as_string(tag, value, &ri->version);
    Harl_decode_as_string(tag, value, &ri->date);
    Harl_decode_as_int(tag, value, &ri->globaldata);
    Harl_decode_as_string(tag, value, &ri->datatype);
    Harl_decode_as_string(tag, value, &ri->precision);
    Harl_decode_as_int(tag, value, &ri->colors);
    Harl_decode_as_int(tag, value, &ri->spins);
    Harl_decode_as_int(tag, value, &ri->typesize);
    Harl_decode_as_int(tag, value, &ri->datacount);
  });
  if (status != 0) return status;
  // The default is put in before the errors are counted, so a missing globaldata tag is reported
  // but does not fail the record. A repeated one is replaced by 0 as well.
  if (Harl_check_int_occur(&ri->globaldata) != 0) {
    std::printf("Harl_decode_record_info: Using default value for missing tag\n");
    ri->globaldata.value = 0;
    ri->globaldata.occur = 1;
  }
  // The date, colors and spins are not counted, so a record without them is accepted.
  int errors = 0;
  errors += Harl_check_string_occur(&ri->version);
  errors += Harl_check_int_occur(&ri->globaldata);
  errors += Harl_check_string_occur(&ri->datatype);
  errors += Harl_check_string_occur(&ri->precision);
  errors += Harl_check_int_occur(&ri->typesize);
  errors += Harl_check_int_occur(&ri->datacount);
  // Sizes from a file feed byte counts: a non-positive one is damage.
  errors += require_positive(&ri->typesize, "Harl_decode_record_info");
  errors += require_positive(&ri->datacount, "Harl_decode_record_info");
  return errors;
}

// The getters do not look at occur. On a freshly decoded record an absent number reads as 0 and an
// absent text as empty, so ask the matching Harl_defined function where the difference matters.
const char* Harl_get_record_date(const Harl_RecordInfo* ri) { return ri->date.value; }
int Harl_get_globaldata(const Harl_RecordInfo* ri) { return ri->globaldata.value; }
const char* Harl_get_datatype(const Harl_RecordInfo* ri) { return ri->datatype.value; }
const char* Harl_get_precision(const Harl_RecordInfo* ri) { return ri->precision.value; }
int Harl_get_colors(const Harl_RecordInfo* ri) { return ri->colors.value; }
int Harl_get_spins(const Harl_RecordInfo* ri) { return ri->spins.value; }
int Harl_get_typesize(const Harl_RecordInfo* ri) { return ri->typesize.value; }
int Harl_get_datacount(const Harl_RecordInfo* ri) { return ri->datacount.value; }
// The Harl_defined functions return the raw occurrence count, which can exceed 1 for a repeated
// tag; compare with 1 to test for a properly defined field.
int Harl_defined_globaldata(const Harl_RecordInfo* ri) { return ri->globaldata.occur; }
int Harl_defined_datatype(const Harl_RecordInfo* ri) { return ri->datatype.occur; }
int Harl_defined_precision(const Harl_RecordInfo* ri) { return ri->precision.occur; }
int Harl_defined_colors(const Harl_RecordInfo* ri) { return ri->colors.occur; }
int Harl_defined_spins(const Harl_RecordInfo* ri) { return ri->spins.occur; }
int Harl_defined_typesize(const Harl_RecordInfo* ri) { return ri->typesize.occur; }
int Harl_defined_datacount(const Harl_RecordInfo* ri) { return ri->datacount.occur; }

int Harl_insert_record_version(Harl_RecordInfo* ri, const char* version)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  return set_text(&ri->version, version);
}

int Harl_insert_record_date(Harl_RecordInfo* ri, const char* date)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  if (date == nullptr) {
    ri->date.occur = 0;
    return Harl_FAIL_ARGUMENT;
  }
  // Three characters are kept free for the "UTC" appended below.
  const size_t room = Harl_MAXVALUELEN - 3;
  const bool whole = copy_bounded(ri->date.value, date, room);
  const size_t n = std::strlen(ri->date.value);
  // The newline becomes the blank in front of the suffix: "12:00\n" ends up as "12:00 UTC". Text
  // without a newline gets the suffix with no blank between.
  if (n > 0 && ri->date.value[n - 1] == '\n') ri->date.value[n - 1] = ' ';
  std::strcat(ri->date.value, "UTC");
  ri->date.occur = 1;
  return whole ? Harl_OK : Harl_FAIL_MEMORY;
}

// Zero is a meaningful value here and is stored as defined, in contrast to the counts handled by
// insert_nonzero.
int Harl_insert_globaldata(Harl_RecordInfo* ri, int globaldata)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  ri->globaldata.value = globaldata;
  ri->globaldata.occur = 1;
  return Harl_OK;
}

int Harl_insert_datatype(Harl_RecordInfo* ri, const char* datatype)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  return set_text(&ri->datatype, datatype);
}

int Harl_insert_precision(Harl_RecordInfo* ri, const char* precision)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  return set_text(&ri->precision, precision);
}

namespace {

// Shared by the count fields, with the member pointer choosing which one. Zero stands for not
// given: it makes the field undefined and returns an error, while a negative number is stored as
// it is.
int insert_nonzero(Harl_RecordInfo* ri, Harl_IntTag Harl_RecordInfo::*field, int v)
{
  if (ri == nullptr) return Harl_FAIL_ARGUMENT;
  Harl_IntTag& t = ri->*field;
  if (v == 0) {
    t.occur = 0;
    return Harl_FAIL_ARGUMENT;
  }
  t.value = v;
  t.occur = 1;
  return Harl_OK;
}

} // namespace

int Harl_insert_colors(Harl_RecordInfo* ri, int colors) { return insert_nonzero(ri, &Harl_RecordInfo::colors, colors); }
int Harl_insert_spins(Harl_RecordInfo* ri, int spins) { return insert_nonzero(ri, &Harl_RecordInfo::spins, spins); }
int Harl_insert_typesize(Harl_RecordInfo* ri, int typesize)
{
  return insert_nonzero(ri, &Harl_RecordInfo::typesize, typesize);
}
int Harl_insert_datacount(Harl_RecordInfo* ri, int datacount)
{
  return insert_nonzero(ri, &Harl_RecordInfo::datacount, datacount);
}

// The set functions store whatever they are given and mark it defined, including the zero that the
// insert functions refuse for counts. They return no status, and ri must not be null.
void Harl_set_globaldata(Harl_RecordInfo* ri, int globaldata) { ri->globaldata.value = globaldata; ri->globaldata.occur = 1; }
void Harl_set_colors(Harl_RecordInfo* ri, int colors) { ri->colors.value = colors; ri->colors.occur = 1; }
void Harl_set_spins(Harl_RecordInfo* ri, int spins) { ri->spins.value = spins; ri->spins.occur = 1; }
void Harl_set_typesize(Harl_RecordInfo* ri, int typesize) { ri->typesize.value = typesize; ri->typesize.occur = 1; }
void Harl_set_datacount(Harl_RecordInfo* ri, int datacount) { ri->datacount.value = datacount; ri->datacount.occur = 1; }

// Null is stored as an empty but defined text, and text that is too long is cut without notice.
void Harl_set_datatype(Harl_RecordInfo* ri, const char* datatype)
{
  copy_bounded(ri->datatype.value, datatype != nullptr ? datatype : "", Harl_MAXVALUELEN);
  ri->datatype.occur = 1;
}

void Harl_set_precision(Harl_RecordInfo* ri, const char* precision)
{
  copy_bounded(ri->precision.value, precision != nullptr ? precision : "", Harl_MAXVALUELEN);
  ri->precision.occur = 1;
}

// Stores the date exactly as given, apart from the length limit. The "UTC" suffix comes only from
// Harl_insert_record_date, so a date that already carries it belongs here.
void Harl_set_record_date(Harl_RecordInfo* ri, const char* date)
{
  copy_bounded(ri->date.value, date != nullptr ? date : "", Harl_MAXVALUELEN);
  ri->date.occur = 1;
}

// These two work on any text tag handed in and do not touch a Harl_RecordInfo.
const char* Harl_get_record_info_tag_string(const Harl_TextTag* wrapper) { return wrapper->value; }
int Harl_insert_record_tag_string(Harl_TextTag* wrapper, const char* text) { return set_text(wrapper, text); }

int Harl_compare_record_info(const Harl_RecordInfo* found, const Harl_RecordInfo* expect)
{
  static const char* const me = "Harl_compare_record_info";
  const auto lacks = [](const auto& f, const auto& e) { return e.occur == 1 && f.occur != 1; };
  if (lacks(found->globaldata, expect->globaldata) && found->globaldata.value != expect->globaldata.value) {
    std::printf("%s:Globaldata flag mismatch expected %d found %d \n", me, expect->globaldata.value, found->globaldata.value);
    return Harl_FAIL_RECORD_INFO;
  }
  if (lacks(found->datatype, expect->datatype) &&
      std::strncmp(found->datatype.value, expect->datatype.value, Harl_MAX_TAG_BUDGET) != 0) {
    std::printf("%s:Datatype mismatch expected %s found %s \n", me, expect->datatype.value, found->datatype.value);
    return Harl_FAIL_RECORD_INFO;
  }
  if (lacks(found->precision, expect->precision) &&
      std::strncmp(found->precision.value, expect->precision.value, Harl_MAX_TAG_BUDGET) != 0) {
    std::printf("%s:Precision mismatch expected %s found %s \n", me, expect->precision.value, found->precision.value);
    return Harl_FAIL_RECORD_INFO;
  }
  if (lacks(found->colors, expect->colors) && found->colors.value != expect->colors.value) {
    std::printf("%s:Colors mismatch expected %d found %d \n", me, expect->colors.value, found->colors.value);
    return Harl_FAIL_RECORD_INFO;
  }
  if (lacks(found->spins, expect->spins) && found->spins.value != expect->spins.value) {
    std::printf("%s:Spins mismatch expected %d found %d \n", me, expect->spins.value, found->spins.value);
    return Harl_FAIL_RECORD_INFO;
  }
  if (lacks(found->typesize, expect->typesize) && found->typesize.value != expect->typesize.value) {
    std::printf("%s:Typesize mismatch expected %d found %d \n", me, expect->typesize.value, found->typesize.value);
    return Harl_FAIL_RECORD_INFO;
  }
  if (lacks(found->datacount, expect->datacount) && found->datacount.value != expect->datacount.value) {
    std::printf("%s:Datacount mismatch expected %d found %d \n", me, expect->datacount.value, found->datacount.value);
    return Harl_FAIL_RECORD_INFO;
  }
  return Harl_OK;
}

// ---- File metadata --------------------------------------------------------

Harl_FileInfo* Harl_create_file_info(int spacetime, const int* dims, int volfmt)
{
  // Refused dimensions or a bad volume format leave their fields undefined, yet the struct is
  // still returned. Callers that need them should check with the Harl_defined functions.
  Harl_FileInfo* fi = allocate(file_template());
  if (fi == nullptr) return nullptr;
  Harl_insert_file_version(fi, "1.1");
  Harl_insert_spacetime_dims(fi, spacetime, dims);
  Harl_insert_volfmt(fi, volfmt);
  return fi;
}

void Harl_destroy_file_info(Harl_FileInfo* fi)
{
  std::free(fi);
}

int Harl_encode_file_info(Harl_String* s, const Harl_FileInfo* fi)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  InnerText in;
  in.end = Harl_encode_as_string(in.end, &fi->version, &in.budget);
  in.end = Harl_encode_as_int(in.end, &fi->spacetime, &in.budget);
  // The number of extents written follows spacetime, not dims.n; Harl_insert_spacetime_dims keeps
  // the two equal.
  in.end = Harl_encode_as_intlist(in.end, &fi->dims, fi->spacetime.value, &in.budget);
  in.end = Harl_encode_as_int(in.end, &fi->volfmt, &in.budget);
  return encode_wrapped(s, "telvarFile", nullptr, in.buf, in.budget < 0,
                        "Harl_encode_file_info: file_string overflow");
}

// Returns 0 for a good record, a Harl code for a null struct or bad wrapper, or else the number of
// errors found. Both the current volfmt tag and the older multifile tag are collected in one pass,
// as the version may be known only after the other tags.
int Harl_decode_file_info(Harl_FileInfo* fi, const Harl_String* s)
{
  static const char* const me = "Harl_decode_file_info";
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  *fi = file_template();
  Harl_FileInfo_V1p0 old = file_template_v1p0();
  const int status = decode_wrapped(s, "telvarFile", [fi, &old](const char* tag, const char* value) {
    Harl_decode_as_string(tag, value, &fi->version);
    Harl_decode_as_int(tag, value, &fi->spacetime);
    Harl_decode_as_intlist(tag, value, &fi->dims);
    Harl_decode_as_int(tag, value, &fi->volfmt);
    Harl_decode_as_int(tag, value, &old.multifile);
  });
  if (status != 0) return status;
  int errors = 0;
  errors += Harl_check_string_occur(&fi->version);
  errors += Harl_check_int_occur(&fi->spacetime);
  errors += Harl_check_intarray_occur(&fi->dims);
  errors += Harl_check_int_occur(&fi->volfmt);
  // With spacetime 4 and dims "8 8 8", n is 3 and the record is in error. The list is marked
  // undefined so that a caller testing Harl_defined_dims will not use it.
  if (fi->spacetime.value != fi->dims.n) {
    std::printf("%s: mismatch in spacetime dimensions\n", me);
    ++errors;
    fi->dims.occur = 0;
  }
  // The dimensions of an untrusted file size every later allocation.
  errors += require_positive(&fi->spacetime, me);
  if (fi->dims.occur == 1) {
    // One bad extent discards the whole list and counts as a single error, since the loop stops
    // there.
    for (int i = 0; i < fi->dims.n; ++i) {
      if (fi->dims.value[i] <= 0) {
        std::printf("%s: lattice dimension %d must be positive, found %d\n", me, i, fi->dims.value[i]);
        ++errors;
        fi->dims.occur = 0;
        break;
      }
    }
  }
  // For version 1.0 the volume format is derived from multifile, replacing any volfmt read above:
  // 1 means a single file, and any other value, including the 0 of an absent tag, means
  // Harl_MULTIFILE.
  if (std::strcmp(fi->version.value, "1.0") == 0) {
    fi->volfmt.value = Harl_get_multifile(&old) == 1 ? Harl_SINGLEFILE : Harl_MULTIFILE;
    fi->volfmt.occur = 1;
  }
  return errors;
}

const char* Harl_get_file_version(const Harl_FileInfo* fi) { return fi->version.value; }
int Harl_get_spacetime(const Harl_FileInfo* fi) { return fi->spacetime.value; }
// Points into the struct itself, so it is writable and valid only until the struct is destroyed.
// Read no more than the number of dimensions from it.
int* Harl_get_dims(Harl_FileInfo* fi) { return fi->dims.value; }
int Harl_get_volfmt(const Harl_FileInfo* fi) { return fi->volfmt.value; }
int Harl_get_multifile(const Harl_FileInfo_V1p0* fi) { return fi->multifile.value; }
int Harl_defined_spacetime(const Harl_FileInfo* fi) { return fi->spacetime.occur; }
int Harl_defined_dims(const Harl_FileInfo* fi) { return fi->dims.occur; }
int Harl_defined_volfmt(const Harl_FileInfo* fi) { return fi->volfmt.occur; }

int Harl_insert_file_version(Harl_FileInfo* fi, const char* version)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  return set_text(&fi->version, version);
}

int Harl_insert_spacetime_dims(Harl_FileInfo* fi, int spacetime, const int* dims)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  // Both fields are cleared before any test, so a refused call leaves neither the old values
  // defined nor one field without the other.
  fi->spacetime.occur = 0;
  fi->dims.occur = 0;
  if (spacetime <= 0 || dims == nullptr) return Harl_FAIL_ARGUMENT;
  if (spacetime > Harl_MAXINTARRAY) {
    std::printf("Harl_insert_spacetime_dims: spacetime %d exceeds max %d\n", spacetime, Harl_MAXINTARRAY);
    return Harl_FAIL_ARGUMENT;
  }
  // All extents are checked before the first is stored, so a failure half way cannot leave a mixed
  // list.
  for (int i = 0; i < spacetime; ++i) {
    if (dims[i] <= 0) {
      std::printf("Harl_insert_spacetime_dims: dimension %d is %d, not positive\n", i, dims[i]);
      return Harl_FAIL_ARGUMENT;
    }
  }
  fi->spacetime.value = spacetime;
  fi->spacetime.occur = 1;
  for (int i = 0; i < spacetime; ++i) fi->dims.value[i] = dims[i];
  fi->dims.n = spacetime;
  fi->dims.occur = 1;
  return Harl_OK;
}

int Harl_insert_volfmt(Harl_FileInfo* fi, int volfmt)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  // The range test relies on the volume format constants being consecutive, with Harl_SINGLEFILE
  // the lowest and Harl_PARTFILE the highest. A new format has to fit into that order.
  if (volfmt < Harl_SINGLEFILE || volfmt > Harl_PARTFILE) {
    std::printf("Harl_insert_volfmt: Bad volfmt parameter %d\n", volfmt);
    fi->volfmt.occur = 0;
    return Harl_FAIL_ARGUMENT;
  }
  fi->volfmt.value = volfmt;
  fi->volfmt.occur = 1;
  return Harl_OK;
}

const char* Harl_get_file_info_tag_string(const Harl_TextTag* wrapper) { return wrapper->value; }
int Harl_insert_file_tag_string(Harl_TextTag* wrapper, const char* text) { return set_text(wrapper, text); }

int Harl_compare_file_info(const Harl_FileInfo* found, const Harl_FileInfo* expect, const char* myname,
                           int this_node)
{
  // A defined but different number of dimensions is as wrong as a missing one.
  if (expect->spacetime.occur == 1 && found->spacetime.value != expect->spacetime.value) {
    std::printf("%s(%d):Spacetime dimension mismatch expected %d found %d \n", myname, this_node,
                expect->spacetime.value, found->spacetime.value);
    return Harl_FAIL_FILE_INFO;
  }
  if (expect->dims.occur == 1) {
    if (found->dims.occur != 1) {
      std::printf("%s(%d):Dimensions missing\n", myname, this_node);
      return Harl_FAIL_FILE_INFO;
    }
    // The expected count is held to the array size, since the loops below index both lists with
    // it. The spacetime test above has already made the two counts equal if spacetime is defined
    // in expect.
    int n = expect->spacetime.value;
    if (n < 0) n = 0;
    if (n > Harl_MAXINTARRAY) n = Harl_MAXINTARRAY;
    bool same = true;
    for (int i = 0; i < n; ++i) same = same && found->dims.value[i] == expect->dims.value[i];
    if (!same) {
      std::printf("%s(%d): lattice dimensions do not match\n", myname, this_node);
      std::printf("Expected ");
      for (int i = 0; i < n; ++i) std::printf(" %d", expect->dims.value[i]);
      std::printf("\nFound   ");
      for (int i = 0; i < n; ++i) std::printf(" %d", found->dims.value[i]);
      std::printf("\n");
      return Harl_FAIL_FILE_INFO;
    }
  }
  // Only a missing volume format counts: files of every volume format are
  // checked against an expected single-file record.
  if (expect->volfmt.occur == 1 && found->volfmt.occur != 1 && found->volfmt.value != expect->volfmt.value) {
    std::printf("%s(%d):Volfmt parameter mismatch: expected %d found %d \n", myname, this_node,
                expect->volfmt.value, found->volfmt.value);
    return Harl_FAIL_FILE_INFO;
  }
  return Harl_OK;
}

// ---- Checksum record ------------------------------------------------------

Harl_ChecksumInfo* Harl_create_checksum_info(uint32_t suma, uint32_t sumb)
{
  // Gives nullptr only when memory runs out; both words are always marked defined, whatever their
  // value.
  Harl_ChecksumInfo* ci = allocate(checksum_template());
  if (ci == nullptr) return nullptr;
  Harl_insert_checksum_version(ci, "1.0");
  Harl_insert_suma_sumb(ci, suma, sumb);
  return ci;
}

void Harl_destroy_checksum_info(Harl_ChecksumInfo* ci)
{
  std::free(ci);
}

int Harl_encode_checksum_info(Harl_String* s, const Harl_ChecksumInfo* ci)
{
  if (ci == nullptr) return Harl_FAIL_ARGUMENT;
  // The version comes first, then both words in hexadecimal.
  InnerText in;
  in.end = Harl_encode_as_string(in.end, &ci->version, &in.budget);
  in.end = Harl_encode_as_hex32(in.end, &ci->suma, &in.budget);
  in.end = Harl_encode_as_hex32(in.end, &ci->sumb, &in.budget);
  return encode_wrapped(s, "telvarChecksum", nullptr, in.buf, in.budget < 0,
                        "Harl_encode_checksum_info: checksum_string overflow");
}

// Returns 0 for a good record, a Harl code for a null struct or bad wrapper, or else how many of
// the three tags are missing, repeated or malformed.
int Harl_decode_checksum_info(Harl_ChecksumInfo* ci, const Harl_String* s)
{
  if (ci == nullptr) return Harl_FAIL_ARGUMENT;
  *ci = checksum_template();
  const int status = decode_wrapped(s, "telvarChecksum", [ci](const char* tag, const char* value) {
    Harl_decode_as_string(tag, value, &ci->version);
    Harl_decode_as_hex32(tag, value, &ci->suma);
    Harl_decode_as_hex32(tag, value, &ci->sumb);
  });
  if (status != 0) return status;
  return Harl_check_string_occur(&ci->version) + Harl_check_hex32_occur(&ci->suma) +
         Harl_check_hex32_occur(&ci->sumb);
}

uint32_t Harl_get_suma(const Harl_ChecksumInfo* ci) { return ci->suma.value; }
uint32_t Harl_get_sumb(const Harl_ChecksumInfo* ci) { return ci->sumb.value; }
int Harl_defined_suma(const Harl_ChecksumInfo* ci) { return ci->suma.occur; }
int Harl_defined_sumb(const Harl_ChecksumInfo* ci) { return ci->sumb.occur; }

int Harl_insert_checksum_version(Harl_ChecksumInfo* ci, const char* version)
{
  if (ci == nullptr) return Harl_FAIL_ARGUMENT;
  return set_text(&ci->version, version);
}

int Harl_insert_suma_sumb(Harl_ChecksumInfo* ci, uint32_t suma, uint32_t sumb)
{
  if (ci == nullptr) return Harl_FAIL_ARGUMENT;
  // A zero word is a checksum like any other (a uniform field can give one).
  ci->suma.value = suma;
  ci->suma.occur = 1;
  ci->sumb.value = sumb;
  ci->sumb.occur = 1;
  return Harl_OK;
}

const char* Harl_get_checksum_info_tag_string(const Harl_TextTag* wrapper) { return wrapper->value; }
int Harl_insert_checksum_tag_string(Harl_TextTag* wrapper, const char* text) { return set_text(wrapper, text); }

int Harl_compare_checksum_info(const Harl_ChecksumInfo* found, const Harl_ChecksumInfo* expect,
                               const char* myname, int this_node)
{
  // An absent value must not pass for a zero one, on either side.
  if (found->suma.occur != 1 || found->sumb.occur != 1 || expect->suma.occur != 1 || expect->sumb.occur != 1) {
    std::printf("%s(%d): checksum info missing\n", myname, this_node);
    return Harl_FAIL_CHECKSUM_INFO;
  }
  // Both words must agree; one matching word is not enough.
  if (found->suma.value == expect->suma.value && found->sumb.value == expect->sumb.value) {
    // Success is silent below verbosity 4, whereas a mismatch is always printed.
    if (Harl_verbosity() >= 4)
      std::printf("%s(%d): Checksums %x %x OK\n", myname, this_node, found->suma.value, found->sumb.value);
    return Harl_OK;
  }
  std::printf("%s(%d): Checksum mismatch.  Found %x %x.  Expected %x %x\n", myname, this_node, found->suma.value,
              found->sumb.value, expect->suma.value, expect->sumb.value);
  // Differs from Harl_FAIL_CHECKSUM_INFO above, so the caller can tell data that does not match
  // from checksums that could not be compared.
  return Harl_FAIL_CHECKSUM;
}

// ---- ILDG format record ---------------------------------------------------

Harl_IldgFormatInfo* Harl_create_ildg_format_info(int precision, const int* dims)
{
  // If dims is given it must hold four extents, in the order lx, ly, lz, lt. Without dims, or with
  // precision 0, those fields stay undefined and are left out of the encoded text.
  Harl_IldgFormatInfo* fi = allocate(ildg_template());
  if (fi == nullptr) return nullptr;
  Harl_insert_ildgformat_version(fi, "1.0");
  Harl_insert_ildgformat_field(fi, "su3gauge");
  if (precision != 0) Harl_insert_ildgformat_precision(fi, precision);
  if (dims != nullptr) {
    Harl_insert_ildgformat_lx(fi, dims[0]);
    Harl_insert_ildgformat_ly(fi, dims[1]);
    Harl_insert_ildgformat_lz(fi, dims[2]);
    Harl_insert_ildgformat_lt(fi, dims[3]);
  }
  return fi;
}

void Harl_destroy_ildg_format_info(Harl_IldgFormatInfo* fi)
{
  std::free(fi);
}

int Harl_encode_ILDG_format_info(Harl_String* s, const Harl_IldgFormatInfo* fi)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  InnerText in;
  in.end = Harl_encode_as_string(in.end, &fi->version, &in.budget);
  in.end = Harl_encode_as_string(in.end, &fi->field, &in.budget);
  in.end = Harl_encode_as_int(in.end, &fi->precision, &in.budget);
  in.end = Harl_encode_as_int(in.end, &fi->lx, &in.budget);
  in.end = Harl_encode_as_int(in.end, &fi->ly, &in.budget);
  in.end = Harl_encode_as_int(in.end, &fi->lz, &in.budget);
  in.end = Harl_encode_as_int(in.end, &fi->lt, &in.budget);
  return encode_wrapped(s, "ildgFormat", ildg_attributes, in.buf, in.budget < 0,
                        "Harl_encode_ildg_format_info: ildg_string overflow");
}

// All seven tags are required. Returns 0 for a good record, a Harl code for a null struct or bad
// wrapper, or else the number of errors.
int Harl_decode_ILDG_format_info(Harl_IldgFormatInfo* fi, const Harl_String* s)
{
  static const char* const me = "Harl_decode_ILDG_format_info";
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  *fi = ildg_template();
  const int status = decode_wrapped(s, "ildgFormat", [fi](const char* tag, const char* value) {
    Harl_decode_as_string(tag, value, &fi->version);
    Harl_decode_as_string(tag, value, &fi->field);
    Harl_decode_as_int(tag, value, &fi->precision);
    Harl_decode_as_int(tag, value, &fi->lx);
    Harl_decode_as_int(tag, value, &fi->ly);
    Harl_decode_as_int(tag, value, &fi->lz);
    Harl_decode_as_int(tag, value, &fi->lt);
  });
  if (status != 0) return status;
  int errors = Harl_check_string_occur(&fi->version) + Harl_check_string_occur(&fi->field) +
               Harl_check_int_occur(&fi->precision) + Harl_check_int_occur(&fi->lx) + Harl_check_int_occur(&fi->ly) +
               Harl_check_int_occur(&fi->lz) + Harl_check_int_occur(&fi->lt);
  // The four extents must also be positive; one that is not counts as an error and becomes
  // undefined. The precision is checked only for being present once, not for its value.
  errors += require_positive(&fi->lx, me);
  errors += require_positive(&fi->ly, me);
  errors += require_positive(&fi->lz, me);
  errors += require_positive(&fi->lt, me);
  return errors;
}

const char* Harl_get_ildgformat_field(const Harl_IldgFormatInfo* fi) { return fi->field.value; }
int Harl_get_ildgformat_precision(const Harl_IldgFormatInfo* fi) { return fi->precision.value; }
int Harl_get_ildgformat_lx(const Harl_IldgFormatInfo* fi) { return fi->lx.value; }
int Harl_get_ildgformat_ly(const Harl_IldgFormatInfo* fi) { return fi->ly.value; }
int Harl_get_ildgformat_lz(const Harl_IldgFormatInfo* fi) { return fi->lz.value; }
int Harl_get_ildgformat_lt(const Harl_IldgFormatInfo* fi) { return fi->lt.value; }

int Harl_insert_ildgformat_version(Harl_IldgFormatInfo* fi, const char* version)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  return set_text(&fi->version, version);
}

int Harl_insert_ildgformat_field(Harl_IldgFormatInfo* fi, const char* field)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  return set_text(&fi->field, field);
}

namespace {

// Stores any number, zero and negative ones included, and marks it defined, unlike insert_nonzero.
// A bad extent entered here is noticed only when the record is decoded again.
int insert_any(Harl_IldgFormatInfo* fi, Harl_IntTag Harl_IldgFormatInfo::*field, int v)
{
  if (fi == nullptr) return Harl_FAIL_ARGUMENT;
  (fi->*field).value = v;
  (fi->*field).occur = 1;
  return Harl_OK;
}

} // namespace

int Harl_insert_ildgformat_precision(Harl_IldgFormatInfo* fi, int precision)
{
  return insert_any(fi, &Harl_IldgFormatInfo::precision, precision);
}
int Harl_insert_ildgformat_lx(Harl_IldgFormatInfo* fi, int lx) { return insert_any(fi, &Harl_IldgFormatInfo::lx, lx); }
int Harl_insert_ildgformat_ly(Harl_IldgFormatInfo* fi, int ly) { return insert_any(fi, &Harl_IldgFormatInfo::ly, ly); }
int Harl_insert_ildgformat_lz(Harl_IldgFormatInfo* fi, int lz) { return insert_any(fi, &Harl_IldgFormatInfo::lz, lz); }
int Harl_insert_ildgformat_lt(Harl_IldgFormatInfo* fi, int lt) { return insert_any(fi, &Harl_IldgFormatInfo::lt, lt); }

// Works on the wrapper tag passed in, independently of any Harl_IldgFormatInfo. The returned
// pointer refers to the tag's own storage and lasts only as long as the tag.
const char* Harl_get_ildgformat_info_tag_string(const Harl_TextTag* wrapper) { return wrapper->value; }
int Harl_insert_ildgformat_tag_string(Harl_TextTag* wrapper, const char* text) { return set_text(wrapper, text); }
