# Debian's hardening flags for the programs and the libraries they are made of: fortified C library
# calls, stack protector, read-only relocations bound at start, as `dpkg-buildflags` gives them with
# every hardening feature on. Optimisation and debug information stay the build type's, and no flag
# from outside may loosen the floating point: the drawing depends on every operation being exact.
# Debug builds are left alone (fortification needs optimisation).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  set(hardenedByDefault ON)
else()
  set(hardenedByDefault OFF)
endif()
option(PLANT_HARDENED "Compile the programs with Debian's hardening flags from dpkg-buildflags" ${hardenedByDefault})
if(NOT PLANT_HARDENED)
  return()
endif()
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR "PLANT_HARDENED needs dpkg-buildflags (package dpkg-dev)")
endif()

function(plant_buildflags output)
  set(flags)
  foreach(kind IN LISTS ARGN)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(value UNIX_COMMAND "${value}")
    list(APPEND flags ${value})
  endforeach()
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffast-math|funsafe-math-optimizations|fassociative-math|freciprocal-math|ffp-contract=.*)$")
  set(${output} ${flags} PARENT_SCOPE)
endfunction()
plant_buildflags(hardeningCompile CPPFLAGS CXXFLAGS)
plant_buildflags(hardeningLink LDFLAGS)
string(JOIN " " shown ${hardeningCompile} ${hardeningLink})
message(STATUS "Hardening from dpkg-buildflags: ${shown}")

# Every target under src/, in whichever folder it is defined.
function(plant_harden directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:${hardeningCompile}>")
    endif()
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      target_link_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:${hardeningLink}>")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    plant_harden(${subdirectory})
  endforeach()
endfunction()
plant_harden(${PROJECT_SOURCE_DIR}/src)
