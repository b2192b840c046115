# Boson operators: the gauge-covariant Klein-Gordon operator.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/operator/klein_gord.cpp
)
