kelvarn_add_test(kelvarn_kit_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tessik_kit_test.cpp LIBS kelvarn_tessik)
