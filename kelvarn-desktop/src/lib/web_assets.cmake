# The page's files as the asset table: kelvarn-desktop/web built with npm (npm ci only when the lock
# file changes), or, while that project does not exist yet, the small fixture page of the tests.
set(KELVARN_WEB_DIR ${PROJECT_SOURCE_DIR}/kelvarn-desktop/web)
set(KELVARN_EMBEDDED_ASSETS_CPP ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp)

if(EXISTS ${KELVARN_WEB_DIR}/package.json)
  find_program(NPM_EXECUTABLE npm REQUIRED)
  set(web_out ${CMAKE_CURRENT_BINARY_DIR}/web-build)
  set(npm_stamp ${CMAKE_CURRENT_BINARY_DIR}/web-npm-ci.stamp)
  set(web_stamp ${CMAKE_CURRENT_BINARY_DIR}/web-build.stamp)
  add_custom_command(OUTPUT ${npm_stamp}
    COMMAND ${NPM_EXECUTABLE} ci --no-audit --no-fund
    COMMAND ${CMAKE_COMMAND} -E touch ${npm_stamp}
    DEPENDS ${KELVARN_WEB_DIR}/package-lock.json
    WORKING_DIRECTORY ${KELVARN_WEB_DIR}
    COMMENT "Installing the page's npm packages"
    VERBATIM)
  file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${KELVARN_WEB_DIR}/src/* ${KELVARN_WEB_DIR}/static/*)
  file(GLOB web_configs CONFIGURE_DEPENDS ${KELVARN_WEB_DIR}/*.js ${KELVARN_WEB_DIR}/*.ts ${KELVARN_WEB_DIR}/*.json)
  add_custom_command(OUTPUT ${web_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_out}
    COMMAND ${CMAKE_COMMAND} -E env KELVARN_WEB_OUT=${web_out} ${NPM_EXECUTABLE} run build
    COMMAND ${CMAKE_COMMAND} -E touch ${web_stamp}
    DEPENDS ${npm_stamp} ${web_sources} ${web_configs}
    WORKING_DIRECTORY ${KELVARN_WEB_DIR}
    COMMENT "Building the page"
    VERBATIM)
  set(asset_dir ${web_out})
  set(asset_deps ${web_stamp})
else()
  set(asset_dir ${PROJECT_SOURCE_DIR}/kelvarn-desktop/tests/fixtures/web)
  file(GLOB_RECURSE asset_deps CONFIGURE_DEPENDS ${asset_dir}/*)
endif()

add_custom_command(OUTPUT ${KELVARN_EMBEDDED_ASSETS_CPP}
  COMMAND $<TARGET_FILE:kelvarn-embed-assets> ${asset_dir} ${KELVARN_EMBEDDED_ASSETS_CPP} app_lib::embedded_asset_rows
  DEPENDS kelvarn-embed-assets ${asset_deps}
  COMMENT "Embedding the page's files"
  VERBATIM)
