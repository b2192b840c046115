# The runtime of the data-parallel core: start-up, console, allocator,
# timers, checksums, byte order, arrays, layout, sets and node transfers.
target_sources(fenn PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/allocator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stopwatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/byteorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer.cpp)
