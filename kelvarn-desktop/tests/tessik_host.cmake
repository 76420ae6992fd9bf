kelvarn_add_test(kelvarn_host_domain_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tessik_host_domain_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tessik_host_holders_test.cpp
  LIBS kelvarn_tessik)
