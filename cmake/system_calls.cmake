# The calls the terminal host uses where the system has them, each with a POSIX path beside it
# (poll, pipe plus fcntl, no timer slack). Chosen by what the system declares, not by its
# name, so a BSD that has one of them gets it. KC_PORTABLE takes every POSIX path even here,
# so that the path macOS and the BSDs build is built and tested on Linux too.
option(KC_PORTABLE "Use only the POSIX calls, even where the system has better ones" OFF)

include(CheckCXXSymbolExists)

set(KC_SYSTEM_CALL_DEFINITIONS)
if(NOT KC_PORTABLE)
  # A timer descriptor: the host no longer needs one (ppoll's timeout is as precise, and one
  # call fewer a wait), but the wake-up floor benchmark sets the two side by side.
  check_cxx_symbol_exists(timerfd_create "sys/timerfd.h" KC_HAVE_TIMERFD)
  # A wake-up with no slack added.
  check_cxx_symbol_exists(prctl "sys/prctl.h" KC_HAVE_PRCTL)
  check_cxx_symbol_exists(PR_SET_TIMERSLACK "sys/prctl.h" KC_HAVE_PR_SET_TIMERSLACK)
  # A timeout in nanoseconds rather than milliseconds.
  check_cxx_symbol_exists(ppoll "poll.h" KC_HAVE_PPOLL)
  # A pipe that is close-on-exec and non-blocking from its first moment.
  check_cxx_symbol_exists(pipe2 "unistd.h" KC_HAVE_PIPE2)
  if(KC_HAVE_PRCTL AND KC_HAVE_PR_SET_TIMERSLACK)
    list(APPEND KC_SYSTEM_CALL_DEFINITIONS KC_HAVE_TIMER_SLACK=1)
  endif()
  if(KC_HAVE_PPOLL)
    list(APPEND KC_SYSTEM_CALL_DEFINITIONS KC_HAVE_PPOLL=1)
  endif()
  if(KC_HAVE_PIPE2)
    list(APPEND KC_SYSTEM_CALL_DEFINITIONS KC_HAVE_PIPE2=1)
  endif()
endif()

# The sound process's: it dies with the game where the system can say so (else it ends when
# the game's end of its socket closes), and closes the descriptors it inherits in one call.
set(KC_SOUND_PROCESS_DEFINITIONS)
if(NOT KC_PORTABLE)
  check_cxx_symbol_exists(PR_SET_PDEATHSIG "sys/prctl.h" KC_HAVE_PR_SET_PDEATHSIG)
  check_cxx_symbol_exists(close_range "unistd.h" KC_HAVE_CLOSE_RANGE_CALL)
  if(KC_HAVE_PRCTL AND KC_HAVE_PR_SET_PDEATHSIG)
    list(APPEND KC_SOUND_PROCESS_DEFINITIONS KC_HAVE_PDEATHSIG=1)
  endif()
  if(KC_HAVE_CLOSE_RANGE_CALL)
    list(APPEND KC_SOUND_PROCESS_DEFINITIONS KC_HAVE_CLOSE_RANGE=1)
  endif()
endif()
