# The fixture page as an asset table, through the same embedder as the real page.
set(fixture_assets_cpp ${CMAKE_CURRENT_BINARY_DIR}/fixture_assets.cpp)
file(GLOB_RECURSE fixture_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/web/*)
add_custom_command(OUTPUT ${fixture_assets_cpp}
  COMMAND $<TARGET_FILE:kelvarn-embed-assets> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/web ${fixture_assets_cpp}
          app_lib::testing::fixture_asset_rows
  DEPENDS kelvarn-embed-assets ${fixture_files}
  VERBATIM)

kelvarn_add_test(kelvarn_desktop_tests
  SOURCES access_rules_test.cpp asset_request_test.cpp dispatcher_test.cpp log_facility_test.cpp
          setup_test.cpp start_up_test.cpp worker_pool_test.cpp ${fixture_assets_cpp}
  LIBS kelvarn_app kelvarn_accounts_test_support)
target_include_directories(kelvarn_desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_test(NAME devserver_http
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/devserver_http.sh $<TARGET_FILE:kelvarn-devserver>)
set_tests_properties(devserver_http PROPERTIES TIMEOUT 120)
add_test(NAME lock_lost
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/lock_lost.sh $<TARGET_FILE:kelvarn-devserver>)
set_tests_properties(lock_lost PROPERTIES TIMEOUT 120)

kelvarn_add_test(http_server_test SOURCES http_server_test.cpp LIBS kelvarn_shell)

kelvarn_add_test(stop_signals_relay_test SOURCES stop_signals_relay_test.cpp LIBS kelvarn_common)

kelvarn_add_test(tray_folder_test SOURCES tray_folder_test.cpp LIBS kelvarn_shell)

kelvarn_add_test(peer_uid_test SOURCES peer_uid_test.cpp LIBS kelvarn_common)

add_test(NAME log_outside_text
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/log_outside_text.sh $<TARGET_FILE:kelvarn-devserver>)
set_tests_properties(log_outside_text PROPERTIES TIMEOUT 120)

if(NOT KELVARN_BUILD_DESKTOP)
  return()
endif()
# Closes a window the way its close button does (WM_DELETE_WINDOW), with no window manager running.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(x11-close-window x11_close_window.cpp)
target_link_libraries(x11-close-window PRIVATE PkgConfig::X11)

add_test(NAME window_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window_under_xvfb.sh $<TARGET_FILE:kelvarn> $<TARGET_FILE:x11-close-window>
          ${CMAKE_BINARY_DIR}/kelvarn-window.png ${PROJECT_SOURCE_DIR}/kelvarn-desktop/packaging/com.kelvarn.desktop.desktop)
set_tests_properties(window_under_xvfb PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

kelvarn_add_test(stop_watch_test SOURCES stop_watch_test.cpp LIBS kelvarn_shell_gtk)

# Owns an application id on the session bus and answers Activate, as a program other than Kelvarn.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
add_executable(app-id-owner app_id_owner.cpp)
target_link_libraries(app-id-owner PRIVATE PkgConfig::GIO)

add_test(NAME single_instance
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/single_instance.sh $<TARGET_FILE:kelvarn> $<TARGET_FILE:app-id-owner>)
set_tests_properties(single_instance PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

add_test(NAME run_script COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(run_script PROPERTIES TIMEOUT 240)

add_test(NAME run_killed COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_killed.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(run_killed PROPERTIES TIMEOUT 300)

add_test(NAME run_full_log COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_full_log.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(run_full_log PROPERTIES TIMEOUT 180)
add_test(NAME run_file_kinds COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_full_log.sh ${PROJECT_SOURCE_DIR} kinds)
set_tests_properties(run_file_kinds PROPERTIES TIMEOUT 300)

add_test(NAME setup_node COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup_node.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(setup_node PROPERTIES TIMEOUT 120)

add_test(NAME command_line COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/command_line.sh $<TARGET_FILE:kelvarn>)
set_tests_properties(command_line PROPERTIES TIMEOUT 120)

add_test(NAME stop_signals
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stop_signals.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:kelvarn>)
set_tests_properties(stop_signals PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)

add_test(NAME tray_folder_killed COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tray_folder_killed.sh $<TARGET_FILE:kelvarn>)
set_tests_properties(tray_folder_killed PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

add_test(NAME nohup_terminal
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/nohup_terminal.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:kelvarn>)
set_tests_properties(nohup_terminal PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

add_test(NAME install_tree COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_tree.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree PROPERTIES TIMEOUT 120)

# Kelvarn's tray icons where no StatusNotifier host answers.
add_executable(tray-indicator-check tray_indicator_check.cpp)
target_link_libraries(tray-indicator-check PRIVATE kelvarn_shell_gtk ${CMAKE_DL_LIBS})
set_target_properties(tray-indicator-check PROPERTIES ENABLE_EXPORTS ON)
add_test(NAME tray_without_watcher
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tray_without_watcher.sh $<TARGET_FILE:tray-indicator-check>
          ${PROJECT_SOURCE_DIR}/kelvarn-desktop/icons/32x32.png)
set_tests_properties(tray_without_watcher PROPERTIES TIMEOUT 180)

# The tray icons where a StatusNotifier host answers.
add_executable(status-notifier-watcher status_notifier_watcher.cpp)
target_link_libraries(status-notifier-watcher PRIVATE PkgConfig::GIO)
add_test(NAME tray_status_notifier
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tray_status_notifier.sh $<TARGET_FILE:kelvarn> $<TARGET_FILE:status-notifier-watcher>)
set_tests_properties(tray_status_notifier PROPERTIES TIMEOUT 180)
