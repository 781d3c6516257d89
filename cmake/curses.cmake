# A curses with the wide-character functions, and which of its headers declares them. Debian
# and most Linux distributions have libncursesw with <ncursesw/curses.h>; macOS's and the BSDs'
# own curses is in <curses.h>, its wide functions declared once _XOPEN_SOURCE_EXTENDED is
# defined, and its library is not always called ncursesw (FindCurses, asked for the wide one,
# knows no other name). Sets up the interface target kc_curses.
set(CURSES_NEED_WIDE TRUE)
find_package(Curses QUIET)
if(NOT CURSES_FOUND)
  set(CURSES_NEED_WIDE FALSE)
  find_package(Curses REQUIRED)
endif()

include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

# What the host needs of curses, with the header and the macro that opens its wide part.
function(kc_curses_header_works header definition result)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET TRUE)
  set(CMAKE_REQUIRED_INCLUDES ${CURSES_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_LIBRARIES ${CURSES_LIBRARIES})
  check_cxx_source_compiles("
    #define ${definition} 1
    #include <${header}>
    int main() {
      wint_t ch = 0;
      return get_wch(&ch) == KEY_CODE_YES && ch == KEY_RESIZE;
    }" ${result})
  cmake_pop_check_state()
endfunction()

# The portable build takes <curses.h> where it works, as macOS and the BSDs will.
if(KC_PORTABLE)
  set(kc_curses_headers "curses.h" "ncursesw/curses.h")
else()
  set(kc_curses_headers "ncursesw/curses.h" "curses.h")
endif()
set(KC_CURSES_HEADER "")
foreach(header IN LISTS kc_curses_headers)
  if(header STREQUAL "curses.h")
    kc_curses_header_works(curses.h _XOPEN_SOURCE_EXTENDED KC_CURSES_H_IS_WIDE)
    set(works ${KC_CURSES_H_IS_WIDE})
  else()
    kc_curses_header_works(ncursesw/curses.h NCURSES_WIDECHAR KC_NCURSESW_CURSES_H_IS_WIDE)
    set(works ${KC_NCURSESW_CURSES_H_IS_WIDE})
  endif()
  if(works)
    set(KC_CURSES_HEADER ${header})
    break()
  endif()
endforeach()
if(NOT KC_CURSES_HEADER)
  message(FATAL_ERROR "No curses with the wide-character functions (get_wch) was found under "
                      "${CURSES_INCLUDE_DIRS} with ${CURSES_LIBRARIES}: install ncurses (with its "
                      "development headers).")
endif()
message(STATUS "Curses: <${KC_CURSES_HEADER}> with ${CURSES_LIBRARIES}")

add_library(kc_curses INTERFACE)
target_include_directories(kc_curses INTERFACE ${CURSES_INCLUDE_DIRS})
target_link_libraries(kc_curses INTERFACE ${CURSES_LIBRARIES})
if(KC_CURSES_HEADER STREQUAL "ncursesw/curses.h")
  target_compile_definitions(kc_curses INTERFACE KC_CURSES_NCURSESW_HEADER=1)
endif()
