# Writes the PC font the page draws with (web/font/cp437-8x16.bin, cut from Debian's console
# fonts by scripts/make-web-font.sh) as a C++ table, so the window draws the same glyphs from
# the same file: cmake -DFONT=... -DOUT=... -P pc_font_table.cmake
file(READ "${FONT}" bytes HEX)
string(LENGTH "${bytes}" digits)
if(NOT digits EQUAL 8192)
  message(FATAL_ERROR "${FONT}: 256 glyphs of 16 bytes expected, found ${digits} hex digits")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," table "${bytes}")
# One glyph a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " table "${table}")
file(WRITE "${OUT}.new"
     "// Made at build time from web/font/cp437-8x16.bin by cmake/pc_font_table.cmake.\n"
     "#include \"window/pc_font.h\"\n\n"
     "namespace kc {\n\n"
     "const std::array<std::uint8_t, kPcFontBytes> kPcFont = {\n    ${table}\n};\n\n"
     "}  // namespace kc\n")
# Touched only when the bytes change, so that nothing rebuilds for nothing.
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
