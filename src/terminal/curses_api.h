#pragma once
// The one way this program includes curses: the wide-character API, and functions rather than
// the library's function-like macros, whose names (clear, move, erase, beep, timeout...) would
// otherwise rewrite member functions of the console wherever both headers meet.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif
