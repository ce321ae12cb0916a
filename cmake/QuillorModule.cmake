# SPDX-License-Identifier: MIT
#
# quillor_module(path dep...) builds src/<path>/*.cpp into quillor_<name>,
# where <name> is the path with "/" turned into "_" (platform/base gives
# quillor_platform_base). The deps are module paths too.
#
# Each module gets an include root of its own in the build tree holding only
# its folder, so "platform/base/file.h" can be included exactly by the
# modules that link quillor_platform_base: a missing dependency is a
# compile error, not a silent reach into another layer.
#
# A subsystem without sources yet becomes an interface library, so that the
# dependency graph is in place before the code is.
#
# quillor_module(path TREE dep...) also takes the .cpp files of the folder's
# sub-folders: the program's screens are grouped in rooms of one library,
# each room still including the others by their paths below src/.
function(quillor_include_root name path out)
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${path})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(quillor_module path)
  cmake_parse_arguments(PARSE_ARGV 1 module "TREE" "" "")
  string(REPLACE "/" "_" name ${path})
  if(module_TREE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${path}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${path}/*.cpp)
  endif()
  quillor_include_root(${name} ${path} root)
  set(deps)
  foreach(dep IN LISTS module_UNPARSED_ARGUMENTS)
    string(REPLACE "/" "_" dep ${dep})
    list(APPEND deps quillor_${dep})
  endforeach()
  if(sources)
    add_library(quillor_${name} STATIC ${sources})
    target_include_directories(quillor_${name} PUBLIC ${root})
    target_link_libraries(quillor_${name} PUBLIC ${deps})
  else()
    add_library(quillor_${name} INTERFACE)
    target_include_directories(quillor_${name} INTERFACE ${root})
    target_link_libraries(quillor_${name} INTERFACE ${deps})
  endif()
endfunction()

# quillor_tests(path lib...) builds tests/<path>/*.cpp into one GoogleTest
# program test_<name> linked with the given modules (paths) and the test
# support library.
function(quillor_tests path)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${path}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${path})
  set(libs)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^quillor_")
      list(APPEND libs ${lib})
    else()
      string(REPLACE "/" "_" lib ${lib})
      list(APPEND libs quillor_${lib})
    endif()
  endforeach()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/${path})
  target_link_libraries(test_${name} PRIVATE ${libs} quillor_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    QUILLOR_SHARED_GUIDES="${PROJECT_SOURCE_DIR}/../shared/guides"
    QUILLOR_SHARED_XBASE="${PROJECT_SOURCE_DIR}/../shared/xbase"
    QUILLOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}/src"
    QUILLOR_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
