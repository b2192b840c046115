#pragma once
// The XML layer of the data-parallel library: the serial XPath reader and
// simple writer, the parallel reader and writers, and arrays in XML.
// Which calls communicate is stated in each of the headers below.

#include "fenn/attribute.h"
#include "fenn/basic_xpath_reader.h"
#include "fenn/xml_simplewriter.h"
#include "fenn/xmlarray.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"
#include "fenn/xml_scalars.h"
