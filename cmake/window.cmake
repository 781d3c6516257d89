# The window host (src/window) and its program, keycascade-window. Built against SDL2's
# headers; the library itself is opened when the window opens, as the sound opens it, so the
# program can say in one line that SDL2 is missing.

# The glyphs come from the page's font file, made into a C++ table at build time.
set(kc_font_table ${CMAKE_BINARY_DIR}/generated/pc_font.cpp)
set(kc_font_file ${CMAKE_SOURCE_DIR}/web/font/cp437-8x16.bin)
add_custom_command(OUTPUT ${kc_font_table}
                   COMMAND ${CMAKE_COMMAND} -DFONT=${kc_font_file} -DOUT=${kc_font_table}
                           -P ${CMAKE_SOURCE_DIR}/cmake/pc_font_table.cmake
                   DEPENDS ${kc_font_file} ${CMAKE_SOURCE_DIR}/cmake/pc_font_table.cmake
                   VERBATIM)

kc_layer(kc_window window)
target_sources(kc_window PRIVATE ${kc_font_table})
target_compile_definitions(kc_window PRIVATE ${KC_SYSTEM_CALL_DEFINITIONS})
# Public: the host's header names SDL's types.
target_include_directories(kc_window PUBLIC ${SDL2_INCLUDE_DIRS})
target_compile_options(kc_window PUBLIC ${SDL2_CFLAGS_OTHER})
target_link_libraries(kc_window PUBLIC kc_console kc_audio PRIVATE ${CMAKE_DL_LIBS})

add_executable(keycascade-window ${CMAKE_SOURCE_DIR}/src/main/window_main.cpp
                                 ${CMAKE_SOURCE_DIR}/src/main/run_game.cpp)
target_link_libraries(keycascade-window PRIVATE kc_game kc_window)
