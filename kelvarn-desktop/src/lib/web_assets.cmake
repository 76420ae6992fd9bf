# The page's files as the asset table: kelvarn-desktop/web built with npm, or, without the desktop
# build or while that project does not exist, the small fixture page of the tests.
# The page project is copied into this build tree and its npm packages installed there (npm ci only
# when the lock file changes), so build trees configured or built at the same time never share or
# re-create one node_modules; the page's tests run in that copy too (KELVARN_WEB_STAGE).
set(KELVARN_WEB_DIR ${PROJECT_SOURCE_DIR}/kelvarn-desktop/web)
set(KELVARN_EMBEDDED_ASSETS_CPP ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp)

if(KELVARN_BUILD_DESKTOP AND EXISTS ${KELVARN_WEB_DIR}/package.json)
  include(${PROJECT_SOURCE_DIR}/cmake/KelvarnNode.cmake)
  set(KELVARN_WEB_STAGE ${CMAKE_BINARY_DIR}/web CACHE INTERNAL "The page project's copy in the build tree")
  set(stage ${KELVARN_WEB_STAGE})
  set(web_out ${CMAKE_CURRENT_BINARY_DIR}/web-build)
  set(npm_stamp ${CMAKE_CURRENT_BINARY_DIR}/web-npm-ci.stamp)
  set(web_stamp ${CMAKE_CURRENT_BINARY_DIR}/web-build.stamp)
  file(MAKE_DIRECTORY ${stage})
  add_custom_command(OUTPUT ${npm_stamp}
    COMMAND ${CMAKE_COMMAND} -E copy ${KELVARN_WEB_DIR}/package.json ${KELVARN_WEB_DIR}/package-lock.json ${stage}
    COMMAND ${KELVARN_NPM} ci --no-audit --no-fund
    COMMAND ${CMAKE_COMMAND} -E touch ${npm_stamp}
    DEPENDS ${KELVARN_WEB_DIR}/package.json ${KELVARN_WEB_DIR}/package-lock.json
    WORKING_DIRECTORY ${stage}
    COMMENT "Installing the page's npm packages"
    VERBATIM)
  file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
       ${KELVARN_WEB_DIR}/src/* ${KELVARN_WEB_DIR}/static/* ${KELVARN_WEB_DIR}/e2e/*)
  file(GLOB web_configs CONFIGURE_DEPENDS ${KELVARN_WEB_DIR}/*.js ${KELVARN_WEB_DIR}/*.ts ${KELVARN_WEB_DIR}/*.json)
  # The copy is made afresh, so a file removed from the source does not linger in it.
  add_custom_command(OUTPUT ${web_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}/src ${stage}/static ${stage}/e2e ${web_out}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${KELVARN_WEB_DIR}/src ${stage}/src
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${KELVARN_WEB_DIR}/static ${stage}/static
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${KELVARN_WEB_DIR}/e2e ${stage}/e2e
    COMMAND ${CMAKE_COMMAND} -E copy ${web_configs} ${stage}
    COMMAND ${CMAKE_COMMAND} -E env KELVARN_WEB_OUT=${web_out} ${KELVARN_NPM} run build
    COMMAND ${CMAKE_COMMAND} -E touch ${web_stamp}
    DEPENDS ${npm_stamp} ${web_sources} ${web_configs}
    WORKING_DIRECTORY ${stage}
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
