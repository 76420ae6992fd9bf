# Tests of the settings, accounts, provider sign-in, HTTP client and update check layers.
add_library(kelvarn_accounts_test_support STATIC
  support/temp_home.cpp support/canned_server.cpp support/dev_server.cpp)
target_include_directories(kelvarn_accounts_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kelvarn_accounts_test_support PUBLIC kelvarn_common GTest::gtest)
target_compile_definitions(kelvarn_accounts_test_support PRIVATE
  KELVARN_DEV_ACCOUNT_SERVER="${PROJECT_SOURCE_DIR}/tools/dev-account-server/dev_account_server.py"
  KELVARN_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

kelvarn_add_test(config_test SOURCES config_test.cpp LIBS kelvarn_config kelvarn_accounts_test_support)
kelvarn_add_test(net_test SOURCES net_test.cpp LIBS kelvarn_net kelvarn_accounts_test_support)
kelvarn_add_test(auth_store_test SOURCES auth_store_test.cpp LIBS kelvarn_auth kelvarn_accounts_test_support)
kelvarn_add_test(auth_server_test SOURCES auth_server_test.cpp LIBS kelvarn_auth kelvarn_accounts_test_support)
kelvarn_add_test(oauth_test SOURCES oauth_test.cpp LIBS kelvarn_oauth kelvarn_accounts_test_support)
kelvarn_add_test(updater_test SOURCES updater_test.cpp LIBS kelvarn_updater kelvarn_accounts_test_support)
kelvarn_add_test(json_read_test SOURCES json_read_test.cpp LIBS kelvarn_common)
kelvarn_add_test(open_facility_test SOURCES open_facility_test.cpp LIBS kelvarn_common)
kelvarn_add_test(store_saves_test SOURCES store_saves_test.cpp LIBS kelvarn_auth kelvarn_accounts_test_support)
kelvarn_add_test(store_notices_test SOURCES store_notices_test.cpp LIBS kelvarn_auth kelvarn_accounts_test_support)
kelvarn_add_test(lock_lost_test SOURCES lock_lost_test.cpp LIBS kelvarn_auth kelvarn_accounts_test_support)
