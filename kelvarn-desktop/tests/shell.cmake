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
kelvarn_time_limit(600 devserver_http)
add_test(NAME lock_lost
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/lock_lost.sh $<TARGET_FILE:kelvarn-devserver>)
kelvarn_time_limit(600 lock_lost)

kelvarn_add_test(http_server_test SOURCES http_server_test.cpp LIBS kelvarn_shell)

kelvarn_add_test(stop_signals_relay_test SOURCES stop_signals_relay_test.cpp LIBS kelvarn_common)

kelvarn_add_test(tray_folder_test SOURCES tray_folder_test.cpp LIBS kelvarn_shell)

kelvarn_add_test(peer_uid_test SOURCES peer_uid_test.cpp LIBS kelvarn_common)

add_test(NAME log_outside_text
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/log_outside_text.sh $<TARGET_FILE:kelvarn-devserver>)
kelvarn_time_limit(300 log_outside_text)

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
kelvarn_time_limit(300 window_under_xvfb)
set_tests_properties(window_under_xvfb PROPERTIES RUN_SERIAL TRUE)

kelvarn_add_test(stop_watch_test SOURCES stop_watch_test.cpp LIBS kelvarn_shell_gtk)

# Owns an application id on the session bus and answers Activate, as a program other than Kelvarn.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
add_executable(app-id-owner app_id_owner.cpp)
target_link_libraries(app-id-owner PRIVATE PkgConfig::GIO)

add_test(NAME single_instance
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/single_instance.sh $<TARGET_FILE:kelvarn> $<TARGET_FILE:app-id-owner>)
kelvarn_time_limit(600 single_instance)
set_tests_properties(single_instance PROPERTIES RUN_SERIAL TRUE)

add_test(NAME run_script COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script.sh ${PROJECT_SOURCE_DIR})
kelvarn_time_limit(900 run_script)

add_test(NAME run_killed COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_killed.sh ${PROJECT_SOURCE_DIR})
kelvarn_time_limit(600 run_killed)

add_test(NAME run_full_log COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_full_log.sh ${PROJECT_SOURCE_DIR})
kelvarn_time_limit(600 run_full_log)
add_test(NAME run_file_kinds COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_full_log.sh ${PROJECT_SOURCE_DIR} kinds)
kelvarn_time_limit(600 run_file_kinds)

add_test(NAME setup_node COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup_node.sh ${PROJECT_SOURCE_DIR})
kelvarn_time_limit(300 setup_node)

add_test(NAME command_line COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/command_line.sh $<TARGET_FILE:kelvarn>)
kelvarn_time_limit(300 command_line)

add_test(NAME stop_signals
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stop_signals.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:kelvarn>)
kelvarn_time_limit(600 stop_signals)
set_tests_properties(stop_signals PROPERTIES RUN_SERIAL TRUE)

add_test(NAME tray_folder_killed COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tray_folder_killed.sh $<TARGET_FILE:kelvarn>)
kelvarn_time_limit(300 tray_folder_killed)
set_tests_properties(tray_folder_killed PROPERTIES RUN_SERIAL TRUE)

add_test(NAME nohup_terminal
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/nohup_terminal.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:kelvarn>)
kelvarn_time_limit(600 nohup_terminal)
set_tests_properties(nohup_terminal PROPERTIES RUN_SERIAL TRUE)

add_test(NAME install_tree COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_tree.sh ${CMAKE_BINARY_DIR})
kelvarn_time_limit(300 install_tree)

# Kelvarn's tray icons where no StatusNotifier host answers.
add_executable(tray-indicator-check tray_indicator_check.cpp)
target_link_libraries(tray-indicator-check PRIVATE kelvarn_shell_gtk ${CMAKE_DL_LIBS})
set_target_properties(tray-indicator-check PROPERTIES ENABLE_EXPORTS ON)
add_test(NAME tray_without_watcher
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tray_without_watcher.sh $<TARGET_FILE:tray-indicator-check>
          ${PROJECT_SOURCE_DIR}/kelvarn-desktop/icons/32x32.png)
kelvarn_time_limit(300 tray_without_watcher)

# The tray icons where a StatusNotifier host answers.
add_executable(status-notifier-watcher status_notifier_watcher.cpp)
target_link_libraries(status-notifier-watcher PRIVATE PkgConfig::GIO)
add_test(NAME tray_status_notifier
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tray_status_notifier.sh $<TARGET_FILE:kelvarn> $<TARGET_FILE:status-notifier-watcher>)
kelvarn_time_limit(300 tray_status_notifier)
