# hv_module(<name> SOURCES ... [DEPS ...] [LIBS ...])
#   A static library `hv_<name>` plus `hv::<name>`, which links it whole so that
#   components registering themselves by name are never dropped by the linker.
#   A module built on platform_core also gets a source generated from its own
#   headers: it includes each one that declares a component (HV_COMPONENT), so
#   scene data finds every component by name with no hand-kept list.
function(hv_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  # Game modules bind their own game-table rows, so whatever plays games links them all (HV_GAME_MODULES).
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/games/[^/]+$")
    set_property(GLOBAL APPEND PROPERTY HV_GAME_MODULES ${name})
  endif()
  get_property(core_modules GLOBAL PROPERTY HV_CORE_MODULES)
  set(core_based FALSE)
  if(name STREQUAL "platform_core")
    set(core_based TRUE)
  endif()
  foreach(dep IN LISTS M_DEPS)
    if(dep IN_LIST core_modules)
      set(core_based TRUE)
    endif()
  endforeach()
  if(core_based)
    set_property(GLOBAL APPEND PROPERTY HV_CORE_MODULES ${name})
    # Headers of subfolders too (engine/gameplay/gambles), unless a subfolder is a module of its own.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB_RECURSE submodules CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(sub IN LISTS submodules)
      get_filename_component(subdir ${sub} DIRECTORY)
      list(FILTER headers EXCLUDE REGEX "^${subdir}/")
    endforeach()
    set(scanned ${headers})
    foreach(src IN LISTS M_SOURCES)
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND scanned ${abs})
    endforeach()
    string(REPLACE ";" "|" scanned_arg "${scanned}")
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/hv_${name}_components.cpp)
    add_custom_command(OUTPUT ${generated}
      COMMAND ${CMAKE_COMMAND} -DMODULE=${name} -DROOT=${PROJECT_SOURCE_DIR} -DOUT=${generated} "-DFILES=${scanned_arg}"
              -P ${PROJECT_SOURCE_DIR}/cmake/ScanComponents.cmake
      DEPENDS ${scanned} ${PROJECT_SOURCE_DIR}/cmake/ScanComponents.cmake
      COMMENT "Listing the components of ${name}" VERBATIM)
    list(APPEND M_SOURCES ${generated})
  endif()
  if(NOT M_SOURCES)  # headers only, so far
    add_library(hv_${name} INTERFACE)
    target_include_directories(hv_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    foreach(dep IN LISTS M_DEPS)
      target_link_libraries(hv_${name} INTERFACE hv::${dep})
    endforeach()
    target_link_libraries(hv_${name} INTERFACE ${M_LIBS})
    add_library(hv::${name} ALIAS hv_${name})
    return()
  endif()
  add_library(hv_${name}_obj STATIC ${M_SOURCES})
  target_include_directories(hv_${name}_obj PUBLIC ${PROJECT_SOURCE_DIR})
  hv_warnings(hv_${name}_obj)
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(hv_${name}_obj PUBLIC hv::${dep})
  endforeach()
  target_link_libraries(hv_${name}_obj PUBLIC ${M_LIBS})
  add_library(hv_${name} INTERFACE)
  target_link_libraries(hv_${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,hv_${name}_obj>")
  target_link_libraries(hv_${name} INTERFACE ${M_LIBS})
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(hv_${name} INTERFACE hv::${dep})
  endforeach()
  target_include_directories(hv_${name} INTERFACE ${PROJECT_SOURCE_DIR})
  add_library(hv::${name} ALIAS hv_${name})
endfunction()

# hv_test(<name> SOURCES ... DEPS ...): one GoogleTest binary, registered with CTest.
function(hv_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  # Every binary linking a module with components checks that each declared one is found by name.
  get_property(core_modules GLOBAL PROPERTY HV_CORE_MODULES)
  foreach(dep IN LISTS T_DEPS)
    if(dep IN_LIST core_modules)
      list(APPEND T_SOURCES ${PROJECT_SOURCE_DIR}/tests/ComponentRegistrationTest.cpp)
      break()
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  hv_warnings(${name})
  foreach(dep IN LISTS T_DEPS)
    target_link_libraries(${name} PRIVATE hv::${dep})
  endforeach()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Compiled in, so the binary also runs on its own, outside CTest.
  target_compile_definitions(${name} PRIVATE HV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
endfunction()

function(hv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wconversion -Wsign-conversion -Wshadow
                                           -Wpedantic)
  if(HV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(HV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  # Not the null and alignment checks: they instrument every member access, which doubled compile
  # times and made every object six times the size, while a null access still stops the test as a
  # reported crash and x86-64 tolerates misalignment.
  add_compile_options(-fno-sanitize=null,alignment)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # The sanitizers' per-check records hold millions of pointers; a position-dependent executable
  # resolves them at link time instead of carrying a dynamic relocation for each (a third of
  # every test binary's size and half its link memory).
  add_link_options(-no-pie)
  # Every test binary carries the whole engine's debug lines; compressed they take half the room,
  # and the sanitizers' reports still read them.
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
