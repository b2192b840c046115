# Gamma products, spin projection, contractions and components (their
# out-of-line checks), the nearest-neighbour maps and the random-number
# generator.
target_sources(fenn PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/algebra_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coordinate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random.cpp)
