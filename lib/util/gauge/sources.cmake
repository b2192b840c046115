# The gauge-field kernels: per-site SU(3) arithmetic and its field forms.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/su3_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reunit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/su2extract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sunfill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/taproj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expm12.cpp
  ${CMAKE_CURRENT_LIST_DIR}/su3proj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sun_proj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unit_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shift2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expsu3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eesu3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expmat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stout_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stag_phases_s.cpp
)
