# The named-object I/O measurements, their type maps and their aggregate.
# The default gauge field slot is built with the driver.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/named_obj_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_io_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eigeninfo_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/harl_read_obj_funcmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/harl_write_obj_funcmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vosk_read_obj_funcmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vosk_write_obj_funcmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_write_obj_funcmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_harl_read_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_harl_write_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_harl_write_erase_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_erase_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_list_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_gaussian_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_vosk_read_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_vosk_write_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_nersc_read_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_nersc_write_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_xml_write_obj.cpp
)
