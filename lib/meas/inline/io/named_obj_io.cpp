/*
 * Holds what the named-object measurements share: reading and echoing their parameters, the frame
 * around a run, and registration. A Keys value tells readParams and writeParams which elements a
 * measurement has, so both follow the same layout. At run time runFrame calls the prologue,
 * usually attempt, and then the work, usually wrapped in timed. Errors travel as exceptions up to
 * readParams or runFrame, which print them and abort.
 */
#include "meas/inline/io/named_obj_io.h"

#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "io/enum_types.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik::NamedObjIO {

void readParams(const char* class_name, Fenn::XMLReader& xml_in, const std::string& path,
                const Keys& keys, ObjParams& p,
                const std::function<void(Fenn::XMLReader& file_top)>& more_file) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    p.frequency = 1;
    // Anything but exactly one Frequency element leaves the default of 1.
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", p.frequency);
    }
    // The flags nest: object_type counts only with named_object, and file_volfmt and more_file
    // only with file.
    if (keys.named_object) {
      Fenn::XMLReader objtop(paramtop, "NamedObject");
      Fenn::read(objtop, "object_id", p.object_id);
      if (keys.object_type) {
        Fenn::read(objtop, "object_type", p.object_type);
      }
    }
    if (keys.file) {
      Fenn::XMLReader filetop(paramtop, "File");
      Fenn::read(filetop, "file_name", p.file_name);
      if (keys.file_volfmt) {
        read(filetop, "file_volfmt", p.file_volfmt);
      }
      if (more_file) {
        more_file(filetop);
      }
    }
  } catch (const std::string& e) {
    FennIO::cerr << class_name << ": caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Mirrors the element structure of readParams but leaves out Frequency and whatever a more_file
// callback has read.
void writeParams(Fenn::XMLWriter& xml, const std::string& path, const Keys& keys,
                 const ObjParams& p) {
  push(xml, path);
  if (keys.named_object) {
    push(xml, "NamedObject");
    write(xml, "object_id", p.object_id);
    if (keys.object_type) {
      write(xml, "object_type", p.object_type);
    }
    pop(xml);
  }
  if (keys.file) {
    push(xml, "File");
    write(xml, "file_name", p.file_name);
    if (keys.file_volfmt) {
      write(xml, "file_volfmt", p.file_volfmt);
    }
    pop(xml);
  }
  pop(xml);
}

void runFrame(const FrameText& text, unsigned long update_no, Fenn::XMLWriter& xml_out,
              const std::function<void()>& prologue, const std::function<void()>& work) {
  // Opened before the prologue so that what it writes lands inside this group. The matching pop is
  // reached only when the work succeeds.
  push(xml_out, text.group);
  write(xml_out, "update_no", update_no);
  FennIO::cout << text.name << text.label << std::endl;
  if (prologue) {
    prologue();
  }
  // The prologue runs outside this block, so its exceptions are not handled here. The same holds
  // for exceptions from the work that are neither bad casts nor strings.
  try {
    work();
  } catch (const std::bad_cast&) {
    FennIO::cerr << text.name << text.cast_words << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << text.name << text.string_words << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  FennIO::cout << text.name << ": ran successfully" << std::endl;
  pop(xml_out);
}

void attempt(Fenn::XMLWriter& xml_out, const char* attempt_text, const std::string& object_id) {
  FennIO::cout << attempt_text << object_id << std::endl;
  write(xml_out, "object_id", object_id);
}

bool registerMeasurement(bool& registered, const std::string& name,
                         AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&),
                         bool (*map_registration)()) {
  if (registered) {
    return true;
  }
  bool success = true;
  // Measurements without a type map pass no function. The map comes first so that the factory does
  // not offer a measurement whose map was never requested.
  if (map_registration != nullptr) {
    success = map_registration() && success;
  }
  // The call stands left of && so that it runs even after a failed map registration; the failure
  // still shows in the result.
  return registerInlineMeasurement(registered, name, creator) && success;
}

void timed(const char* success_text, const std::function<void()>& work) {
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();
  work();
  swatch.stop();
  FennIO::cout << success_text << swatch.getTimeInSeconds() << " secs" << std::endl;
}

} // namespace Tamrik::NamedObjIO
