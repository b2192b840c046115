// One refused MAKE_SOURCE or MAKE_SOURCE_FERM per case name (argv[1]) on a
// unit field of 4^3 x 8 stored as "g"; each must end the job with status 1
// after its message. The test registration checks both.

#include <string>

#include "testing/inline_fatal_driver.h"

namespace {

using Tamrik::InlineFatalDriver::Cases;

// The defaults name the stored gauge field and a free id, so a case overrides only the argument it
// is about.
std::string make(const std::string& source, const std::string& name = "MAKE_SOURCE",
                 const std::string& gauge = "g", const std::string& id = "s") {
  return "<elem><Name>" + name + "</Name><Param><version>6</version><Source>" + source +
         "</Source></Param><NamedObject><gauge_id>" + gauge + "</gauge_id><source_id>" + id +
         "</source_id></NamedObject></elem>";
}

// This group is valid, with slice 2 inside the extent 8. Cases built on it are refused for
// something outside the group: a repeated id, an absent gauge field or an absent NamedObject.
const std::string wall =
    "<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>3</j_decay>"
    "<t_source>2</t_source>";

// The position is text rather than four integers so that a list of the wrong length, such as "0 0
// 0", can be written.
std::string point(const std::string& t_srce, int version = 2) {
  return "<version>" + std::to_string(version) +
         "</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>" + t_srce +
         "</t_srce>";
}

// With N = 4, size "1 1 1" and the default colours the group is acceptable; the cases spoil one of
// these at a time, for example colour 3 where the range is 0 to 2.
std::string zn(const std::string& N, const std::string& size, const std::string& colors = "0 1 2") {
  return "<version>1</version><SourceType>RAND_DILUTE_ZN_SOURCE</"
         "SourceType><ran_seed><Seed><elem>1</elem>"
         "<elem>0</elem><elem>0</elem><elem>0</elem></Seed></ran_seed><N>" +
         N + "</N><j_decay>3</j_decay><t_source>0</t_source><spatial_mask_size>" + size +
         "</spatial_mask_size><spatial_mask><elem>0 0 0</elem></spatial_mask><color_mask>" +
         colors + "</color_mask><spin_mask>0</spin_mask>";
}

// Directions run from 0 to 3 and coordinates in direction 3 from 0 to 7, so "4" fails as a
// direction and "8" as a coordinate.
std::string partial(const std::string& dir, const std::string& coord) {
  return "<version>1</version><SourceType>PARTIAL_WALL_SOURCE</SourceType><FixedDirs><elem><dir>" +
         dir + "</dir><coord>" + coord + "</coord></elem></FixedDirs>";
}

const Cases& cases() {
  // The limits tested follow from the 4^3 x 8 lattice: time 8 or -1 lies outside 0 to 7, and a
  // momentum needs four entries. For the two spatial momenta, 46341 squared is 2147488281, above
  // the largest 32-bit int 2147483647, and -3 equals 1 modulo the extent 4. The key is the name
  // given on the command line, so renaming a case means renaming it in the test registration.
  static const Cases c = {
      {"unknown_type", make("<version>1</version><SourceType>BOGUS</SourceType><j_decay>3</j_decay>"
                            "<t_source>0</t_source>")},
      {"duplicate_id", make(wall) + make(wall)},
      {"bad_tsrce", make(point("0 0 0 8"))},
      {"short_tsrce", make(point("0 0 0"))},
      {"missing_group",
       "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version></Param><NamedObject>"
       "<gauge_id>g</gauge_id><source_id>s</source_id></NamedObject></elem>"},
      {"missing_gauge", make(wall, "MAKE_SOURCE", "nothere")},
      {"bad_params", "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source>" + wall +
                         "</Source></Param></elem>"},
      {"ferm_point", make(point("0 0 0 0"), "MAKE_SOURCE_FERM")},
      {"ferm_missing_gauge", make(zn("4", "1 1 1"), "MAKE_SOURCE_FERM", "nothere")},
      {"wall_tsource",
       make("<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>3</j_decay>"
            "<t_source>8</t_source>")},
      {"z2_tsource",
       make("<version>1</version><SourceType>RAND_Z2_WALL_SOURCE</SourceType><j_decay>3</j_decay>"
            "<t_source>-1</t_source>")},
      {"z2_decay",
       make("<version>1</version><SourceType>RAND_Z2_WALL_SOURCE</SourceType><j_decay>4</j_decay>"
            "<t_source>0</t_source>")},
      {"zn_mask_zero", make(zn("4", "0 1 1"), "MAKE_SOURCE_FERM")},
      {"zn_N0", make(zn("0", "1 1 1"), "MAKE_SOURCE_FERM")},
      {"zn_mask_size", make(zn("4", "1 1"), "MAKE_SOURCE_FERM")},
      {"zn_color", make(zn("4", "1 1 1", "3"), "MAKE_SOURCE_FERM")},
      {"partial_dir", make(partial("4", "0"))},
      {"partial_coord", make(partial("3", "8"))},
      {"mom_size",
       make("<version>1</version><SourceType>MOMENTUM_VOLUME_SOURCE</SourceType><t_dir>3</t_dir>"
            "<mom>0 0 1</mom>")},
      // Spatial entries beyond half the extent: one whose square would
      // overflow an int, one that only aliases a smaller momentum.
      {"mom_overflow",
       make("<version>1</version><SourceType>MOMENTUM_VOLUME_SOURCE</SourceType><t_dir>3</t_dir>"
            "<mom>46341 0 0 0</mom>")},
      {"mom_alias",
       make("<version>1</version><SourceType>MOMENTUM_VOLUME_SOURCE</SourceType><t_dir>3</t_dir>"
            "<mom>0 -3 0 0</mom>")},
      {"point_version", make(point("0 0 0 0", 3))},
      {"header_version",
       "<elem><Name>MAKE_SOURCE</Name><Param><version>4</version></Param><NamedObject>"
       "<gauge_id>g</gauge_id><source_id>s</source_id></NamedObject></elem>"},
  };
  return c;
}

} // namespace

// The extents 4 and 8 passed here are the ones the out-of-range values in the table rely on; a
// longer time direction would make "0 0 0 8" a valid position. No set-up function is passed, since
// the cases need nothing stored beyond the gauge field.
int main(int argc, char** argv) {
  return Tamrik::InlineFatalDriver::run(argc, argv, "make_source_fatal", cases, 4, 8);
}
