# The Node.js that builds and tests the page: the one scripts/setup.sh put in .node/ of the checkout
# when the system's is too old, else the first on PATH. Sets KELVARN_NPM, the npm command line (run
# with that node first on PATH, so npm's scripts and the tools' shebangs use it as well, and with npm's
# cache and logs in the build tree, not in ~/.npm).
set(KELVARN_NODE_MIN_VERSION 20.19.0)
if(EXISTS ${PROJECT_SOURCE_DIR}/.node/bin/node)
  set(NODE_EXECUTABLE ${PROJECT_SOURCE_DIR}/.node/bin/node CACHE FILEPATH "Node.js for the page" FORCE)
endif()
find_program(NODE_EXECUTABLE node)
if(NOT NODE_EXECUTABLE)
  message(FATAL_ERROR "Node.js ${KELVARN_NODE_MIN_VERSION} or newer is needed to build the page; "
                      "scripts/setup.sh installs it")
endif()
execute_process(COMMAND ${NODE_EXECUTABLE} --version OUTPUT_VARIABLE node_version
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE node_rc)
string(REGEX REPLACE "^v" "" node_version "${node_version}")
if(NOT node_rc EQUAL 0 OR node_version VERSION_LESS KELVARN_NODE_MIN_VERSION)
  message(FATAL_ERROR "${NODE_EXECUTABLE} is Node.js ${node_version}; the page's tool chain needs "
                      "${KELVARN_NODE_MIN_VERSION} or newer: run scripts/setup.sh, which installs one "
                      "into ${PROJECT_SOURCE_DIR}/.node, or set NODE_EXECUTABLE")
endif()
get_filename_component(node_dir ${NODE_EXECUTABLE} DIRECTORY)
find_program(NPM_EXECUTABLE npm HINTS ${node_dir} NO_DEFAULT_PATH)
find_program(NPM_EXECUTABLE npm REQUIRED)
set(KELVARN_NPM ${CMAKE_COMMAND} -E env "PATH=${node_dir}:$ENV{PATH}" "npm_config_cache=${CMAKE_BINARY_DIR}/npm-cache"
    ${NPM_EXECUTABLE})
get_property(reported GLOBAL PROPERTY KELVARN_NODE_REPORTED)
if(NOT reported)
  message(STATUS "Page built with Node.js ${node_version} (${NODE_EXECUTABLE})")
  set_property(GLOBAL PROPERTY KELVARN_NODE_REPORTED TRUE)
endif()
