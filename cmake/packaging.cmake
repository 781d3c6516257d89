# Installation in Debian's layout for games, and the Debian package made from it.
#
#   games/keycascade                    the launcher, on the player's PATH
#   games/keycascade-window             the window's launcher, which the desktop entry starts
#   lib/games/keycascade/keycascade     the game, which plays in its working directory
#   lib/games/keycascade/keycascade-window   the same game in a window of its own
#   share/games/keycascade/SCORE.DTA    the empty top-ten table a new player starts from
#   share/man/man6/keycascade.6.gz      the manual (keycascade-window.6.gz a link to it)
#   share/applications/, share/metainfo/, share/icons/hicolor/
#                                       the desktop entry, the metainfo, the icons
#   share/doc/keycascade/               README, licence, copyright, changelog
#
# The launchers find the game and the table by paths relative to its own folder, so the
# installed tree works under any root (an unpacked package, a DESTDIR).
include(GNUInstallDirs)

set(KC_INSTALL_GAMESDIR "games" CACHE STRING "Where the launcher goes (relative to the prefix)")
set(KC_INSTALL_GAMEDIR "lib/games/${PROJECT_NAME}" CACHE STRING
    "Where the game binary goes (relative to the prefix)")
set(KC_INSTALL_GAMEDATADIR "${CMAKE_INSTALL_DATADIR}/games/${PROJECT_NAME}" CACHE STRING
    "Where the initial top-ten table goes (relative to the prefix)")

foreach(dir GAMESDIR GAMEDIR GAMEDATADIR)
  if(IS_ABSOLUTE "${KC_INSTALL_${dir}}")
    set(KC_FULL_${dir} "${KC_INSTALL_${dir}}")
  else()
    set(KC_FULL_${dir} "${CMAKE_INSTALL_PREFIX}/${KC_INSTALL_${dir}}")
  endif()
endforeach()
set(KC_FULL_GAME "${KC_FULL_GAMEDIR}/keycascade")
set(KC_FULL_WINDOW_GAME "${KC_FULL_GAMEDIR}/keycascade-window")
set(KC_FULL_TABLE "${KC_FULL_GAMEDATADIR}/SCORE.DTA")
file(RELATIVE_PATH KC_LAUNCHER_TO_TABLE "${KC_FULL_GAMESDIR}" "${KC_FULL_TABLE}")

# One launcher for each program: the terminal game, and the window one where it is built.
set(kc_packaging_out "${CMAKE_BINARY_DIR}/packaging")
set(kc_programs keycascade)
if(TARGET keycascade-window)
  list(APPEND kc_programs keycascade-window)
endif()
foreach(program IN LISTS kc_programs)
  set(KC_LAUNCHER_NAME ${program})
  set(KC_LAUNCHER_WHERE "in the terminal")
  if(program STREQUAL "keycascade-window")
    set(KC_LAUNCHER_WHERE "in a window of its own")
  endif()
  file(RELATIVE_PATH KC_LAUNCHER_TO_GAME "${KC_FULL_GAMESDIR}" "${KC_FULL_GAMEDIR}/${program}")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/keycascade.sh.in ${kc_packaging_out}/${program}
                 @ONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/keycascade.6.in ${kc_packaging_out}/keycascade.6 @ONLY)

# Manual pages and changelogs are kept compressed, without a name or time in the gzip header
# so that two builds give the same bytes.
find_program(KC_GZIP gzip REQUIRED)
set(kc_compressed)
foreach(pair "${kc_packaging_out}/keycascade.6;keycascade.6.gz"
             "${CMAKE_SOURCE_DIR}/packaging/changelog;changelog.gz")
  list(GET pair 0 plain)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${kc_packaging_out}/${compressed}
                     COMMAND sh -c "\"$0\" -9n -c < \"$1\" > \"$2\"" ${KC_GZIP} ${plain}
                             ${kc_packaging_out}/${compressed}
                     DEPENDS ${plain} VERBATIM)
  list(APPEND kc_compressed ${kc_packaging_out}/${compressed})
endforeach()
add_custom_target(kc_packaging_files ALL DEPENDS ${kc_compressed})

# A Release binary is stripped as soon as it is linked, of the comment and note sections too
# (as Debian's own tools strip); other builds are stripped by `cmake --install --strip` and
# by the package.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_STRIP)
  foreach(program IN LISTS kc_programs)
    add_custom_command(TARGET ${program} POST_BUILD
                       COMMAND ${CMAKE_STRIP} --strip-all --remove-section=.comment
                               --remove-section=.note $<TARGET_FILE:${program}>
                       VERBATIM)
  endforeach()
endif()

# The window program in the desktop's menu: its entry, the icons of the theme (drawn from the
# PC font at build time), and the metainfo that software centres list it by.
if(TARGET keycascade-window)
  set(KC_APP_ID example.keycascade.Keycascade)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/keycascade.metainfo.xml.in
                 ${kc_packaging_out}/${KC_APP_ID}.metainfo.xml @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/keycascade.desktop
                 ${kc_packaging_out}/${KC_APP_ID}.desktop COPYONLY)
  add_executable(kc_make_icons ${CMAKE_SOURCE_DIR}/packaging/icons/make_icons.cpp
                               ${CMAKE_SOURCE_DIR}/src/window/icon_image.cpp ${kc_font_table})
  target_include_directories(kc_make_icons PRIVATE ${CMAKE_SOURCE_DIR}/src)
  set(kc_icon_sizes 16 24 32 48 64 128 256)
  set(kc_icons ${kc_packaging_out}/icons/scalable/apps/keycascade.svg)
  foreach(size IN LISTS kc_icon_sizes)
    list(APPEND kc_icons ${kc_packaging_out}/icons/${size}x${size}/apps/keycascade.png)
  endforeach()
  add_custom_command(OUTPUT ${kc_icons}
                     COMMAND kc_make_icons ${kc_packaging_out}/icons ${kc_icon_sizes}
                     DEPENDS kc_make_icons VERBATIM)
  add_custom_target(kc_icons ALL DEPENDS ${kc_icons})

  install(FILES ${kc_packaging_out}/${KC_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${kc_packaging_out}/${KC_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${kc_packaging_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  # One manual page tells of both programs.
  file(CREATE_LINK keycascade.6.gz ${kc_packaging_out}/keycascade-window.6.gz SYMBOLIC)
  install(FILES ${kc_packaging_out}/keycascade-window.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

install(TARGETS ${kc_programs} RUNTIME DESTINATION ${KC_INSTALL_GAMEDIR})
foreach(program IN LISTS kc_programs)
  install(PROGRAMS ${kc_packaging_out}/${program} DESTINATION ${KC_INSTALL_GAMESDIR})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/SCORE.DTA DESTINATION ${KC_INSTALL_GAMEDATADIR})
install(FILES ${kc_packaging_out}/keycascade.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/packaging/copyright ${kc_packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Keycascade developers")
set(CPACK_PACKAGE_CONTACT
    "Keycascade maintainers <maintainers@users.noreply.c-seed-48c9aff2.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-typing tutor game for the terminal and the desktop")
# Lines of at most 72 characters: the package tools show them indented, on 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Keycascade teaches touch typing in sixteen levels, from the home keys\n"
    "to the upper-case letters and symbols. Each level shows where the\n"
    "fingers go, has the player type drill lines and words, and then runs\n"
    "two timed rounds: letters fall down the screen and must be typed before\n"
    "they land, then whole words. The ten best results are kept in a top-ten\n"
    "table in a folder of each player's own.\n"
    "\n"
    "The game draws an 80 x 25 PC-style text screen in the terminal, or in a\n"
    "window of its own from the desktop's menu, and plays its beeps and tunes\n"
    "through SDL2, or rings the terminal bell.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game loads SDL2 itself when it opens the sound (so the binary does not list it), and
# plays without it, ringing the bell: a recommendation, not a dependency.
if(TARGET PkgConfig::SDL2)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
# Folders the package makes are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
