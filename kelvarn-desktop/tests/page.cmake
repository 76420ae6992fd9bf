# Tests of the page: its helpers under Vitest, and the built page in Chromium against the real
# devserver and the development account server. Both use the node_modules that the build's npm ci
# installed in the build tree's copy of the page (src/lib/web_assets.cmake); ctest runs after the
# build, so they never install anything. They run with a temporary HOME (temp_home.sh), so that what
# they start leaves the user's home alone; npm itself keeps its cache and logs in the build tree
# (KELVARN_NPM), and is told not to look for a newer npm.
if(KELVARN_BUILD_DESKTOP AND EXISTS ${PROJECT_SOURCE_DIR}/kelvarn-desktop/web/package.json)
  include(${PROJECT_SOURCE_DIR}/cmake/KelvarnNode.cmake)
  set(page_dir ${KELVARN_WEB_STAGE})
  set(in_temp_home bash ${CMAKE_CURRENT_SOURCE_DIR}/temp_home.sh ${CMAKE_COMMAND} -E env npm_config_update_notifier=false)
  add_test(NAME page_vitest COMMAND ${in_temp_home} ${KELVARN_NPM} test WORKING_DIRECTORY ${page_dir})
  kelvarn_time_limit(300 page_vitest)

  add_test(NAME page_e2e
    COMMAND ${in_temp_home}
            KELVARN_DEVSERVER=$<TARGET_FILE:kelvarn-devserver>
            KELVARN_DEV_ACCOUNT_SERVER=${PROJECT_SOURCE_DIR}/tools/dev-account-server/dev_account_server.py
            KELVARN_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots
            ${KELVARN_NPM} run e2e
    WORKING_DIRECTORY ${page_dir})
  kelvarn_time_limit(600 page_e2e)
  set_tests_properties(page_e2e PROPERTIES RUN_SERIAL TRUE)

  # The page's fixed texts, timers and thresholds against e2e/fixtures/page_pins.txt.
  add_test(NAME page_pins
    COMMAND ${in_temp_home} KELVARN_DEVSERVER=$<TARGET_FILE:kelvarn-devserver> ${KELVARN_NPM} run pins
    WORKING_DIRECTORY ${page_dir})
  kelvarn_time_limit(600 page_pins)
  set_tests_properties(page_pins PROPERTIES RUN_SERIAL TRUE)

  # The build's npm writes nothing to ~/.npm.
  add_test(NAME npm_cache COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/npm_cache.sh ${CMAKE_BINARY_DIR} ${KELVARN_NPM})
  kelvarn_time_limit(300 npm_cache)

  # Neither ctest's HOME for them nor Chromium's own is the user's home.
  add_test(NAME page_home COMMAND ${in_temp_home} ${NODE_EXECUTABLE} --test e2e/home.test.js WORKING_DIRECTORY ${page_dir})
  kelvarn_time_limit(300 page_home)
endif()
