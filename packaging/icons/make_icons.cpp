// Writes the game's icon for the desktop's icon theme, drawn from the PC font as the page's
// icons are (see window/icon_image.h): keycascade.png at each size given, in the hicolor
// layout (SIZExSIZE/apps/), and a scalable keycascade.svg (scalable/apps/).
//   make_icons OUT_DIR SIZE...
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "window/icon_image.h"
#include "window/pc_palette.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t crc32(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFU;
  for (const char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFU;
}

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  put32(png, crc32(body));
}

// The rows as a zlib stream of stored (uncompressed) blocks: no compression library needed,
// and an icon of two colours is small anyway.
std::string zlib_stored(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  do {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : raw) {
    a = (a + static_cast<std::uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, b << 16 | a);
  return out;
}

// A two-colour PNG: one bit a pixel, the paper and the ink in its palette.
std::string png(int size, const std::vector<std::uint32_t>& pixels) {
  const std::uint32_t ink = kc::kPcPalette[kc::kScreenInk];
  std::string header;
  put32(header, static_cast<std::uint32_t>(size));
  put32(header, static_cast<std::uint32_t>(size));
  header += std::string("\x01\x03\x00\x00\x00", 5);  // 1 bit a pixel, a palette
  std::string palette;
  for (const std::uint32_t rgb : {kc::kPcPalette[kc::kScreenPaper], ink}) {
    palette += static_cast<char>(rgb >> 16 & 0xFF);
    palette += static_cast<char>(rgb >> 8 & 0xFF);
    palette += static_cast<char>(rgb & 0xFF);
  }
  std::string rows;
  for (int y = 0; y < size; ++y) {
    rows += '\0';  // no filter
    for (int x = 0; x < size; x += 8) {
      std::uint8_t byte = 0;
      for (int bit = 0; bit < 8 && x + bit < size; ++bit) {
        if (pixels[static_cast<std::size_t>(y * size + x + bit)] == ink) {
          byte = static_cast<std::uint8_t>(byte | 0x80 >> bit);
        }
      }
      rows += static_cast<char>(byte);
    }
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  chunk(out, "IHDR", header);
  chunk(out, "PLTE", palette);
  chunk(out, "IDAT", zlib_stored(rows));
  chunk(out, "IEND", "");
  return out;
}

std::string hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
  return text;
}

// The 64-pixel icon as squares: each run of lit pixels on a row one rectangle.
std::string svg() {
  constexpr int kSize = 64;
  const std::vector<std::uint32_t> pixels = kc::icon_pixels(kSize);
  const std::uint32_t ink = kc::kPcPalette[kc::kScreenInk];
  std::string out =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\" "
      "width=\"64\" height=\"64\" shape-rendering=\"crispEdges\">\n";
  out += "<rect width=\"64\" height=\"64\" fill=\"" + hex(kc::kPcPalette[kc::kScreenPaper]) +
         "\"/>\n<g fill=\"" + hex(ink) + "\">\n";
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize;) {
      if (pixels[static_cast<std::size_t>(y * kSize + x)] != ink) {
        ++x;
        continue;
      }
      int end = x;
      while (end < kSize && pixels[static_cast<std::size_t>(y * kSize + end)] == ink) ++end;
      out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(end - x) + "\" height=\"1\"/>\n";
      x = end;
    }
  }
  return out + "</g>\n</svg>\n";
}

bool write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons OUT_DIR SIZE...\n");
    return 2;
  }
  const fs::path out = argv[1];
  bool ok = true;
  for (int i = 2; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    ok &= write(out / folder / "apps/keycascade.png", png(size, kc::icon_pixels(size)));
  }
  ok &= write(out / "scalable/apps/keycascade.svg", svg());
  return ok ? 0 : 1;
}
