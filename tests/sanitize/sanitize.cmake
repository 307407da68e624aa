# The sanitizer build (scripts/test --sanitize): every target compiled with
# AddressSanitizer and UBSan, every fault fatal. The run-time options and the
# leak suppressions are compiled into every program of the build, so ctest,
# the test discovery at build time and the programs the end-to-end tests start
# all run with them without any environment (options set there still win).
set(logger_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
# -O1 (the last -O wins): the checks at close to full speed, for some 60 % of
# the compile time -O2 takes with them; -g1 gives the reports their lines.
add_compile_options(${logger_sanitize_flags} -fno-omit-frame-pointer -O1 -g1)
add_link_options(${logger_sanitize_flags})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC's flow analysis sees the sanitizers' shadow code as uninitialised reads.
  add_compile_options(-Wno-maybe-uninitialized)
endif()

add_library(sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
target_compile_definitions(sanitizer_defaults PRIVATE
  LSAN_SUPPRESSIONS_FILE="${CMAKE_CURRENT_LIST_DIR}/lsan.supp")

# Once all folders have been read: every executable (new folders included)
# gets the defaults, and the target sanitize_core builds what the core and
# end-to-end tests need, without the widget tests (scripts/test --sanitize core).
# Benchmarks measure nothing useful when sanitized and are left out of "all".
add_custom_target(sanitize_core)
function(logger_sanitize_targets dir)
  if(dir STREQUAL "${CMAKE_SOURCE_DIR}/bench")
    set_property(DIRECTORY ${dir} PROPERTY EXCLUDE_FROM_ALL ON)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${t} PRIVATE sanitizer_defaults)
      if(NOT t MATCHES "_gui$")
        add_dependencies(sanitize_core ${t})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    logger_sanitize_targets(${sub})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL logger_sanitize_targets ${CMAKE_SOURCE_DIR})
