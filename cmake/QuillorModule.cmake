# quillor_module(name dep...) builds src/<name>/*.cpp into quillor_<name>.
# A subsystem without sources yet becomes an interface library, so that the
# dependency graph is in place before the code is.
function(quillor_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  set(deps)
  foreach(dep IN LISTS ARGN)
    list(APPEND deps quillor_${dep})
  endforeach()
  if(sources)
    add_library(quillor_${name} STATIC ${sources})
    target_include_directories(quillor_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillor_${name} PUBLIC ${deps})
  else()
    add_library(quillor_${name} INTERFACE)
    target_include_directories(quillor_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillor_${name} INTERFACE ${deps})
  endif()
endfunction()

# quillor_tests(name lib...) builds tests/<name>/*.cpp into one GoogleTest
# program linked with the given libraries and the test support library.
function(quillor_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(libs)
  foreach(lib IN LISTS ARGN)
    list(APPEND libs quillor_${lib})
  endforeach()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${libs} quillor_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    QUILLOR_SHARED_GUIDES="${PROJECT_SOURCE_DIR}/../shared/guides"
    QUILLOR_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
