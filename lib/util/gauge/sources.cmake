# The gauge-field kernels: per-site SU(3) arithmetic and its field forms.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/su3_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reunit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/su2extract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sunfill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/taproj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expm12.cpp
)
