kelvarn_add_test(kelvarn_tessik_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tessik_commands_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tessik_catalogue_test.cpp
  LIBS kelvarn_tessik)
kelvarn_add_test(kelvarn_builtin_expression_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/builtin_expressions_test.cpp
  LIBS tessik_web tessik_privacy tessik_phishing tessik_email)
