/*
 * Reads a gauge archive into a local field and then stores a copy of it in the named-object map
 * together with its XML. The type is fixed to an array of color matrix fields, so there is no
 * object_type key and no function map. Control runs through runFrame, and the order inside the
 * work matters: archive first, map second, success message last.
 */
#include "meas/inline/io/inline_nersc_read_obj.h"

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/evaluate.h"
#include "fenn/nersc.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace {
const NamedObjIO::Keys keys{.object_type = false};
}

InlineNERSCReadNamedObjParams::InlineNERSCReadNamedObjParams(Fenn::XMLReader& xml_in,
                                                             const std::string& path) {
  NamedObjIO::readParams("InlineNERSCReadNamedObjParams", xml_in, path, keys, *this);
}

void InlineNERSCReadNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineNERSCReadNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
  NamedObjIO::runFrame(
      {InlineNERSCReadNamedObjEnv::name, "nersc_read_named_obj", ": object reader"}, update_no,
      xml_out,
      [&] { NamedObjIO::attempt(xml_out, "Attempt to read object name = ", params.object_id); },
      [&] {
        // The time is that of the archive read alone.
        Fenn::StopWatch swatch;
        swatch.reset();
        Fenn::XMLReader record_xml;
        // The archive goes into a local field first. If reading throws, the map has not been
        // touched and no half-filled object exists under object_id.
        Gauge local(Fenn::Nd);
        swatch.start();
        Fenn::readArchiv(record_xml, local, params.file_name);
        swatch.stop();

        Fenn::XMLBufferWriter file_xml;
        push(file_xml, "NERSC");
        pop(file_xml);
        NamedObjectMap& map = TheNamedObjectMap::Instance();
        // The entry must exist before getData can hand out a reference to it. The stored array is
        // then sized to match the local one, because the loop below assigns element by element.
        map.create<Gauge>(params.object_id);
        Gauge& u = map.getData<Gauge>(params.object_id);
        u.resize(local.size());
        for (int i = 0; i < local.size(); ++i) {
          u[i] = local[i];
        }
        // Both documents belong to the entry: a later HARL write of this object puts its stored
        // file XML and record XML in the file.
        map.get(params.object_id).setFileXML(file_xml);
        map.get(params.object_id).setRecordXML(record_xml);
        // The message waits until field and XML are stored, which is why timed, printing right
        // after its work, is not used here.
        FennIO::cout << "Object successfully read: time= " << swatch.getTimeInSeconds() << " secs"
                     << std::endl;
      });
}

namespace InlineNERSCReadNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "NERSC_READ_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineNERSCReadNamedObj, InlineNERSCReadNamedObjParams>);
}

} // namespace InlineNERSCReadNamedObjEnv

} // namespace Tamrik
