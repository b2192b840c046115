# Tests of the vector kernels, the fast paths and the evaluated forms.
tamrik_add_gtest(NAME fenn_kern_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/kern_table_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
tamrik_add_gtest(NAME fenn_kern_dispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/kern_dispatch_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 TIMEOUT 180)
# One program per catalogue of evaluated forms; evaluation is local, so one
# and four nodes (fields filled by global site) must agree.
foreach(form spinor prop complex half scalar colormatrix)
  tamrik_add_gtest(NAME fenn_forms_${form} SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms_${form}_test.cpp
                   LIBS ${FENN_TEST_LIBS} RANKS 1 4)
endforeach()
