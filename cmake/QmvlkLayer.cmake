# Helpers that keep every layer's build alike: one library made of the .cpp
# files of the layer's folder (its tests/ folder excluded), and one test
# program made of each of the layer's tests/*.cpp.
#
# The libraries are static, except in the sanitizer build, where they are
# shared: there every test program would otherwise carry its own copy of
# every instrumented layer below it, some hundred programs of tens of
# megabytes each.
if(QMVLK_SANITIZE)
  set(QMVLK_LAYER_LIBRARY_TYPE SHARED)
else()
  set(QMVLK_LAYER_LIBRARY_TYPE STATIC)
endif()

# FOLDER names a subfolder that is a layer of its own (its .cpp files
# instead of those of the current folder).
function(qmvlk_layer name)
  cmake_parse_arguments(L "" "FOLDER" "DEPENDS;SUBDIRS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_FOLDER)
    set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${L_FOLDER})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp)
  foreach(_d IN LISTS L_SUBDIRS)
    file(GLOB _sub CONFIGURE_DEPENDS ${_dir}/${_d}/*.cpp)
    list(APPEND _src ${_sub})
  endforeach()
  if(_src)
    add_library(${name} ${QMVLK_LAYER_LIBRARY_TYPE} ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  else()
    # A layer whose folder holds no sources yet is a header-only interface.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPENDS})
  endif()
endfunction()

function(qmvlk_layer_tests name)
  cmake_parse_arguments(T "" "" "DEPENDS" ${ARGN})
  if(NOT QMVLK_TESTS)
    return()
  endif()
  # One test program per tests/*.cpp, so each can be built and run alone:
  # <layer>_<file>, e.g. qmvlk_common_map_test.
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  foreach(_t IN LISTS _tests)
    get_filename_component(_n ${_t} NAME_WE)
    set(_exe ${name}_${_n})
    add_executable(${_exe} ${_t})
    target_link_libraries(${_exe} PRIVATE ${name} ${T_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${_exe} PRIVATE QMVLK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    # GCC before 13 reports overlapping copies inside the inlined
    # std::string concatenation of optimised builds that cannot happen
    # (its bug 105329); the tests build many texts so.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${_exe} PRIVATE -Wno-restrict)
    endif()
    gtest_discover_tests(${_exe} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
