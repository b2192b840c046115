# Site types, expression trees, fields, evaluation and reductions: the
# out-of-line support and the compiled class parts of the named fields.
target_sources(fenn PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/site_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inst_fields_double.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inst_fields_scalar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inst_fields_single.cpp)
