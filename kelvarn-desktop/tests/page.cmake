# Tests of the page: its helpers under Vitest, and the built page in Chromium against the real
# devserver and the development account server. Both use the node_modules that the build's npm ci
# installed (src/lib/web_assets.cmake); ctest runs after the build, so they never install anything.
set(page_dir ${PROJECT_SOURCE_DIR}/kelvarn-desktop/web)
if(EXISTS ${page_dir}/package.json)
  add_test(NAME page_vitest COMMAND ${NPM_EXECUTABLE} test WORKING_DIRECTORY ${page_dir})
  set_tests_properties(page_vitest PROPERTIES TIMEOUT 300)

  add_test(NAME page_e2e
    COMMAND ${CMAKE_COMMAND} -E env
            KELVARN_DEVSERVER=$<TARGET_FILE:kelvarn-devserver>
            KELVARN_DEV_ACCOUNT_SERVER=${PROJECT_SOURCE_DIR}/tools/dev-account-server/dev_account_server.py
            KELVARN_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots
            ${NPM_EXECUTABLE} run e2e
    WORKING_DIRECTORY ${page_dir})
  set_tests_properties(page_e2e PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
