#pragma once
// The one way this program includes curses: the wide-character API, and functions rather than
// the library's function-like macros, whose names (clear, move, erase, beep, timeout...) would
// otherwise rewrite member functions of the console wherever both headers meet. The build
// says which header has the wide functions (cmake/curses.cmake).
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#ifdef KC_CURSES_NCURSESW_HEADER
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#else
// X/Open's name for the wide part of curses, which macOS's and the BSDs' curses.h (ncurses
// too) declare only on request.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#endif
