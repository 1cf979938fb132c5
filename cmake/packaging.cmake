# What a user downloads: on Linux a Debian package (cpack -G DEB), built from
# the install rules below; in a Windows cross build the zip of the three
# programs, our pictures and the sample league (target windows-zip). The
# version of both is the project's version.
include(GNUInstallDirs)
set(PICKWATCH_DIST ${CMAKE_BINARY_DIR}/dist CACHE PATH "Where windows-zip puts the zip")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

# ---------------------------------------------------------------- Windows zip

if(WIN32)
  if(NOT TARGET pickwatch)
    message(STATUS "pickwatch is not built: no windows-zip")
    return()
  endif()
  enable_language(RC)
  target_sources(pickwatch PRIVATE ${packaging}/windows/pickwatch.rc)
  set(zipname pickwatch-${PROJECT_VERSION}-windows-x64)
  set(stage ${CMAKE_BINARY_DIR}/zip/${zipname})
  # Notepad shows the text as written with CR LF line ends.
  configure_file(${packaging}/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE WIN32)
  set(strip-into)
  foreach(program pickwatch pickwatch-sim pkwtool)
    list(APPEND strip-into COMMAND ${CMAKE_STRIP} -o ${stage}/${program}.exe $<TARGET_FILE:${program}>)
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/zip)
  # The side bars' font beside the program, with its licence: Debian's
  # fonts-dejavu-core on the machine that builds the zip.
  set(PICKWATCH_FONTFILE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH
      "The side bars' font that the Windows zip carries")
  set(PICKWATCH_FONTLICENCE /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH "The font's licence")
  add_custom_target(windows-zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage} ${stage}/fonts ${PICKWATCH_DIST}
    COMMAND ${CMAKE_COMMAND} -E copy ${PICKWATCH_FONTFILE} ${stage}/fonts/
    COMMAND ${CMAKE_COMMAND} -E copy ${PICKWATCH_FONTLICENCE} ${stage}/fonts/DejaVu-LICENCE.txt
    ${strip-into}
    COMMAND ${CMAKE_COMMAND} -E copy ${PICKWATCH_SHARE}/LIGHTS.PIC ${PICKWATCH_SHARE}/LEDNUMS.PIC
            ${PICKWATCH_SHARE}/NAMES.PKW ${PICKWATCH_SHARE}/ROUNDS.PKW
            ${PROJECT_SOURCE_DIR}/examples/teams.txt ${CMAKE_BINARY_DIR}/README.txt ${stage}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${PICKWATCH_DIST}/${zipname}.zip --format=zip --mtime=2026-01-01 ${zipname}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/zip
    DEPENDS pickwatch pickwatch-sim pkwtool default-pictures
    COMMENT "Packing ${PICKWATCH_DIST}/${zipname}.zip")
  return()
endif()

# ---------------------------------------------------------------- what is installed

# The programs install themselves (bin); here is what a desktop adds.
# The desktop entry runs the sample league where it is installed, or the
# league folder dropped on it.
set(PICKWATCH_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/pickwatch)
configure_file(${packaging}/pickwatch.desktop.in ${CMAKE_BINARY_DIR}/packaging/pickwatch.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/pickwatch.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon, drawn by our own program at each size the desktop asks for.
add_executable(pickwatch-icon ${packaging}/icon.cpp)
target_link_libraries(pickwatch-icon PRIVATE pickwatch_png)
set(icons)
foreach(size 48 128 256)
  set(icon ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/pickwatch.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
    COMMAND pickwatch-icon ${size} ${icon}
    DEPENDS pickwatch-icon
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages and the Debian changelog, compressed as Debian keeps them.
find_program(GZIP gzip REQUIRED)
configure_file(${packaging}/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(compressed)
foreach(source man/pickwatch.1 man/pickwatch-sim.1 man/pkwtool.1 ${CMAKE_BINARY_DIR}/packaging/changelog)
  get_filename_component(name ${source} NAME)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${packaging})
  set(gz ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${GZIP} -9 -n -c ${source} > ${gz}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  list(APPEND compressed ${gz})
endforeach()
list(POP_BACK compressed changelog)
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${changelog} ${packaging}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The user's guide: the README with the reference and the pictures it shows,
# laid out as in the source, so that its links hold.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB guidepages ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${guidepages} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
add_custom_target(packaging-files ALL DEPENDS ${icons} ${compressed} ${changelog})

# ---------------------------------------------------------------- the Debian package

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pickwatch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pickwatch Project")
set(CPACK_PACKAGE_CONTACT "The Pickwatch Project <maintainers@users.noreply.c-seed-64caf9fd.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen pick clock for a league's live draft")
set(CPACK_PACKAGE_DESCRIPTION "Pickwatch shows the team on the clock in light-bulb letters, an LED countdown
and the round, full screen, and sounds a chime, beeps and a time-out tone; the
operator drives it from the keyboard. It reads the league's team names, draft
order and pictures from the folder it runs in.

pickwatch-sim runs the same program on a simulated PC, to rehearse a draft;
pkwtool makes the picture files and writes and checks the league files. A
sample league and the default pictures are in /usr/share/pickwatch.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The side bars' letters: DejaVu Sans Bold from Debian's own font package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The libraries the programs open on first use rather than link, which the
# package's scan of what they link cannot see: libmicrohttpd for the live
# view, Flite for the announcer (Debian 12's packages of their sonames).
get_target_property(livesources pickwatch_live SOURCES)
if("microhttpd_posix.cpp" IN_LIST livesources)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libmicrohttpd12 (>= 0.9.75)")
endif()
get_target_property(speechsources pickwatch_speech SOURCES)
if("flite_posix.cpp" IN_LIST speechsources)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libflite1 (>= 2.2)")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
