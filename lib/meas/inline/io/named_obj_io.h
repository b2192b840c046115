#pragma once
// What the named-object I/O measurements share: their parameter record
// (frequency, NamedObject, File), its XML read and write, the measurement
// base holding it, and the run frame with its output group, console lines,
// timing and the two handlers that end the job.
//
// Reading a record and running the frame are collective (XML reads are
// broadcast from the primary node; every node runs the same work and takes
// the same branch, so every node throws and catches alike). Local: the
// record's writer.

#include <functional>
#include <string>

#include "fenn/fennfile.h"
#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::NamedObjIO {

// Which keys a record has beyond the frequency and NamedObject/object_id.
struct Keys {
  bool object_type = true;
  bool file = true;         // a File group with file_name
  bool file_volfmt = false; // file_volfmt in File
  bool named_object = true; // LIST has no NamedObject group at all
};

struct ObjParams {
  unsigned long frequency = 0;
  std::string object_id;
  std::string object_type;
  std::string file_name;
  Fenn::Fenn_volfmt_t file_volfmt = Fenn::SINGLEFILE;
};

// Reads the record at path: Frequency when it occurs exactly once (else 1),
// NamedObject, File and then what more_file reads from the File group. A
// std::string thrown by the XML reader prints class_name, ": caught
// Exception reading XML: " and the message, and ends the job with status 1.
void readParams(const char* class_name, Fenn::XMLReader& xml_in, const std::string& path,
                const Keys& keys, ObjParams& p,
                const std::function<void(Fenn::XMLReader& file_top)>& more_file = {});

// The group path holding NamedObject and File as far as keys has them
// (never the frequency).
void writeParams(Fenn::XMLWriter& xml, const std::string& path, const Keys& keys,
                 const ObjParams& p);

template <class Params> class Measurement : public AbsInlineMeasurement {
public:
  explicit Measurement(const Params& p) : params(p) {}
  ~Measurement() override {}
  unsigned long getFrequency() const override { return params.frequency; }

protected:
  Params params;
};

struct FrameText {
  std::string name;
  const char* group;
  const char* label;
  const char* string_words = ": error message: ";
  const char* cast_words = ": cast error";
};

// Pushes the output group and writes update_no; prints name and label;
// runs prologue (the attempt lines, object_id into the group); runs work;
// prints "<name>: ran successfully" and pops the group. A std::bad_cast or
// std::string out of work prints name and the handler's words (and the
// text) and ends the job with status 1.
void runFrame(const FrameText& text, unsigned long update_no, Fenn::XMLWriter& xml_out,
              const std::function<void()>& prologue, const std::function<void()>& work);

// The common prologue: attempt_text and object_id on the console, then
// object_id into the output group.
void attempt(Fenn::XMLWriter& xml_out, const char* attempt_text, const std::string& object_id);

// A measurement's registerAll: on the first call registers its function
// map (when it has one) and then its creator under name; true when both
// succeeded. Later calls return true.
bool registerMeasurement(bool& registered, const std::string& name,
                         AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&),
                         bool (*map_registration)() = nullptr);

// Runs work between the start and the stop of a stop watch, then prints
// success_text, the seconds and " secs".
void timed(const char* success_text, const std::function<void()>& work);

} // namespace Tamrik::NamedObjIO
