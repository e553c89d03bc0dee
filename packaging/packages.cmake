# Installation: `make package` builds two Debian packages (one with PLANT_WINDOW off). plant-render holds the renderer alone and
# installs where there is no Qt and no display; plant holds the window with its desktop entry, icon
# and AppStream metadata, and depends on plant-render of the same version.
include(GNUInstallDirs)
set(PLANT_PACKAGE_MAINTAINER "plant developers <plant@example.org>" CACHE STRING
    "The packages' maintainer, as \"Name <address>\"")
set(PLANT_HOMEPAGE "https://plant.example.org" CACHE STRING "The project's web page")
set(PLANT_SCREENSHOT_URL "" CACHE STRING
    "Where docs/window.png is served, for the AppStream metadata's screenshot; none when empty")
set(PLANT_PACKAGE_REVISION 1 CACHE STRING "The Debian revision that follows the version")
set(PLANT_DEB_VERSION ${PROJECT_VERSION}-${PLANT_PACKAGE_REVISION})
include(packaging/hardening.cmake)

# A program, and when the install strips (as cpack does), also the compiler's .comment and the bare
# .note sections, as dh_strip does.
function(plant_install_program program component)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT ${component})
endfunction()

plant_install_program(plant-render renderer)
install(FILES packaging/plant-render.bash-completion RENAME plant-render
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT renderer)

configure_file(data/org.example.plant_render.metainfo.xml.in org.example.plant_render.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.example.plant_render.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT renderer)

# Each package's copyright and Debian changelog, in the packages only (EXCLUDE_FROM_ALL: cpack asks
# for each component by name, a plain `cmake --install` leaves them out).
configure_file(packaging/copyright packaging/copyright @ONLY)
configure_file(packaging/changelog packaging/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nc changelog.Debian WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plant-render COMPONENT renderer EXCLUDE_FROM_ALL)
# The packages are built for installing outside the Debian archive: their first release closes no
# bug asking for them there.
install(FILES packaging/plant-render.lintian-overrides RENAME plant-render
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT renderer EXCLUDE_FROM_ALL)

# The window: its program, desktop entry, icon, metadata, copyright and changelog, where it is built.
if(PLANT_WINDOW)
  plant_install_program(plant window)
  install(FILES data/plant.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  install(FILES data/plant.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
  # A screenshot only where one is served: AppStream's validation fetches it, and software centres show it.
  set(PLANT_METAINFO_SCREENSHOTS "")
  if(PLANT_SCREENSHOT_URL)
    string(CONCAT PLANT_METAINFO_SCREENSHOTS
      "  <screenshots>\n"
      "    <screenshot type=\"default\">\n"
      "      <caption>The window after a press answered with 2</caption>\n"
      "      <caption xml:lang=\"ru\">Окно после нажатия с ответом 2</caption>\n"
      "      <image>${PLANT_SCREENSHOT_URL}</image>\n"
      "    </screenshot>\n"
      "  </screenshots>\n")
  endif()
  configure_file(data/org.example.plant.metainfo.xml.in org.example.plant.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/org.example.plant.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plant COMPONENT window EXCLUDE_FROM_ALL)
  install(FILES packaging/plant.lintian-overrides RENAME plant
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT window EXCLUDE_FROM_ALL)
endif()

# Manual pages, made by help2man from each program's --help and --version once it is built, with the
# exit statuses in a section of their own, and the environment and files from packaging/*.h2m.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(manPrograms plant-render)
  set(manComponents renderer)
  set(manNames "draw a plant dot by dot without a window, to PNG or a trace")
  if(PLANT_WINDOW)
    list(APPEND manPrograms plant)
    list(APPEND manComponents window)
    list(APPEND manNames "draw a plant dot by dot in a window")
  endif()
  set(manPages)
  foreach(program component name IN ZIP_LISTS manPrograms manComponents manNames)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY PLANT_MANUAL_PROGRAM=$<TARGET_FILE:${program}>
              ${HELP2MAN} --no-info --locale=C.UTF-8 --name=${name} --include=${PROJECT_SOURCE_DIR}/packaging/${program}.h2m
              --output=${page} ${PROJECT_SOURCE_DIR}/packaging/manual-page-help
      COMMAND gzip -9nf ${page}
      DEPENDS ${program} packaging/${program}.h2m packaging/manual-page-help
      COMMENT "Writing the manual page ${program}(1)"
      VERBATIM)
    list(APPEND manPages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endforeach()
  add_custom_target(man-pages ALL DEPENDS ${manPages})
else()
  message(STATUS "help2man not found: the programs are installed without manual pages")
endif()

# What the packages hold, and no more: `make package` builds this target, then runs cpack. cpack
# itself builds nothing (the install step does not wait for `all`), so that packaging does not
# compile every test, fuzzer and the page first. Nor does `make install` in the build folder, as
# `cmake --install` never does: both install what was built.
set(packagedTargets plant-render)
if(PLANT_WINDOW)
  list(APPEND packagedTargets plant)
endif()
if(HELP2MAN)
  list(APPEND packagedTargets man-pages)
endif()
add_custom_target(packaged)
add_dependencies(packaged ${packagedTargets})
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plant)
set(CPACK_PACKAGE_CONTACT "${PLANT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PLANT_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")  # each package's description starts with its own summary
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL renderer)
if(PLANT_WINDOW)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PLANT_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from dpkg-shlibdeps
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RENDERER_PACKAGE_NAME plant-render)
set(CPACK_DEBIAN_RENDERER_PACKAGE_SOURCE plant)
set(CPACK_COMPONENT_RENDERER_DESCRIPTION "draws a plant dot by dot, without a window
plant-render draws a plant the way the window program plant does, dot by dot,
and writes it to a PNG file, to a trace of every dot or as the SHA-256 of that
trace. The plant is a stem with three pairs of serrated leaves, each made of
hundreds of nested outlines, and on top of it as many crowns as asked for:
two-armed trunks branching five times, with a yellow blossom on every tip.

The stem and the leaves are the same to the last bit on every run; the crowns
are random unless the clock is frozen. Every PNG carries the recipe of its
picture, so that the picture can be drawn again at a higher resolution.

This package needs neither Qt nor a display.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME plant)
set(CPACK_COMPONENT_WINDOW_DEPENDS renderer)  # plant-render (= the same version)
# Qt's own words in the window's dialogs (ОК, Отмена) come from Qt's Russian translations. Qt's X11
# platform plugin comes with libqt6gui6, which dpkg-shlibdeps finds; its Wayland plugins come with
# qt6-wayland, without which Qt opens the window through Xwayland where there is one.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "draws a plant dot by dot on its window
Press the start button, say how many crowns to grow, and plant draws on its
window, dot by dot, a stem with three pairs of serrated leaves and as many
blossoming crowns as asked for. Each leaf is made of hundreds of nested
outlines, a band of fill and nine veins; each crown is a two-armed trunk
branching five times, with a yellow blossom with a red centre on every tip.

The stem and the leaves come out the same to the last bit on every press; the
crowns are random, and a second press draws a new plant over the first one.
The same drawing without a window is the command plant-render.")
include(CPack)
