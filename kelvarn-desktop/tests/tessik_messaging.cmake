kelvarn_add_test(kelvarn_messaging_domain_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tessik_messaging_domain_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tessik_messaging_holders_test.cpp
  LIBS kelvarn_tessik)
