/*
 * Turns one code point into one printable ASCII character and keeps no state between calls.
 * Printable ASCII is returned unchanged; anything else is looked up by binary search in a constant
 * table sorted by code point, and what the table lacks becomes a question mark.
 */
#include "terminal/ascii_stand_in.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kc {
namespace {

using StandIn = std::pair<char32_t, char>;

// Sorted by glyph, for the search below: the glyphs of the PC set that lie outside ASCII, and
// the few letters of Latin-1 beyond it that a name may bring in.
constexpr auto kStandIns = std::to_array<StandIn>({
    {U'\u00A0', ' '}, {U'\u00A1', '!'}, {U'\u00A2', 'c'}, {U'\u00A3', 'L'}, {U'\u00A5', 'Y'},
    {U'\u00A7', 'S'}, {U'\u00AA', 'a'}, {U'\u00AB', '<'}, {U'\u00AC', '-'}, {U'\u00B0', 'o'},
    {U'\u00B1', '+'}, {U'\u00B2', '2'}, {U'\u00B5', 'u'}, {U'\u00B6', 'P'}, {U'\u00B7', '.'},
    {U'\u00BA', 'o'}, {U'\u00BB', '>'}, {U'\u00BC', '4'}, {U'\u00BD', '2'}, {U'\u00BF', '?'},
    {U'\u00C4', 'A'}, {U'\u00C5', 'A'}, {U'\u00C6', 'E'}, {U'\u00C7', 'C'}, {U'\u00C9', 'E'},
    {U'\u00D1', 'N'}, {U'\u00D6', 'O'}, {U'\u00DC', 'U'}, {U'\u00DF', 's'}, {U'\u00E0', 'a'},
    {U'\u00E1', 'a'}, {U'\u00E2', 'a'}, {U'\u00E4', 'a'}, {U'\u00E5', 'a'}, {U'\u00E6', 'e'},
    {U'\u00E7', 'c'}, {U'\u00E8', 'e'}, {U'\u00E9', 'e'}, {U'\u00EA', 'e'}, {U'\u00EB', 'e'},
    {U'\u00EC', 'i'}, {U'\u00ED', 'i'}, {U'\u00EE', 'i'}, {U'\u00EF', 'i'}, {U'\u00F1', 'n'},
    {U'\u00F2', 'o'}, {U'\u00F3', 'o'}, {U'\u00F4', 'o'}, {U'\u00F6', 'o'}, {U'\u00F7', '/'},
    {U'\u00F9', 'u'}, {U'\u00FA', 'u'}, {U'\u00FB', 'u'}, {U'\u00FC', 'u'}, {U'\u00FF', 'y'},
    {U'\u0192', 'f'}, {U'\u0393', 'G'}, {U'\u0398', 'O'}, {U'\u03A3', 'E'}, {U'\u03A6', 'O'},
    {U'\u03A9', 'O'}, {U'\u03B1', 'a'}, {U'\u03B4', 'd'}, {U'\u03B5', 'e'}, {U'\u03C0', 'n'},
    {U'\u03C3', 'o'}, {U'\u03C4', 't'}, {U'\u03C6', 'o'}, {U'\u2022', '*'}, {U'\u203C', '!'},
    {U'\u207F', 'n'}, {U'\u20A7', 'P'}, {U'\u2190', '<'}, {U'\u2191', '^'}, {U'\u2192', '>'},
    {U'\u2193', 'v'}, {U'\u2194', '-'}, {U'\u2195', '|'}, {U'\u21A8', '|'}, {U'\u2219', '.'},
    {U'\u221A', 'v'}, {U'\u221E', '8'}, {U'\u221F', 'L'}, {U'\u2229', 'n'}, {U'\u2248', '~'},
    {U'\u2261', '='}, {U'\u2264', '<'}, {U'\u2265', '>'}, {U'\u2302', '^'}, {U'\u2310', '-'},
    {U'\u2320', '|'}, {U'\u2321', '|'}, {U'\u2500', '-'}, {U'\u2502', '|'}, {U'\u250C', '+'},
    {U'\u2510', '+'}, {U'\u2514', '+'}, {U'\u2518', '+'}, {U'\u251C', '+'}, {U'\u2524', '+'},
    {U'\u252C', '+'}, {U'\u2534', '+'}, {U'\u253C', '+'}, {U'\u2550', '='}, {U'\u2551', '|'},
    {U'\u2552', '+'}, {U'\u2553', '+'}, {U'\u2554', '+'}, {U'\u2555', '+'}, {U'\u2556', '+'},
    {U'\u2557', '+'}, {U'\u2558', '+'}, {U'\u2559', '+'}, {U'\u255A', '+'}, {U'\u255B', '+'},
    {U'\u255C', '+'}, {U'\u255D', '+'}, {U'\u255E', '+'}, {U'\u255F', '+'}, {U'\u2560', '+'},
    {U'\u2561', '+'}, {U'\u2562', '+'}, {U'\u2563', '+'}, {U'\u2564', '+'}, {U'\u2565', '+'},
    {U'\u2566', '+'}, {U'\u2567', '+'}, {U'\u2568', '+'}, {U'\u2569', '+'}, {U'\u256A', '+'},
    {U'\u256B', '+'}, {U'\u256C', '+'}, {U'\u2580', '#'}, {U'\u2584', '#'}, {U'\u2588', '#'},
    {U'\u258C', '#'}, {U'\u2590', '#'}, {U'\u2591', '#'}, {U'\u2592', '#'}, {U'\u2593', '#'},
    {U'\u25A0', '#'}, {U'\u25AC', '-'}, {U'\u25B2', '^'}, {U'\u25BA', '>'}, {U'\u25BC', 'v'},
    {U'\u25C4', '<'}, {U'\u25CB', 'o'}, {U'\u25D8', '#'}, {U'\u25D9', 'o'}, {U'\u263A', 'o'},
    {U'\u263B', 'o'}, {U'\u263C', '*'}, {U'\u2640', 'o'}, {U'\u2642', 'o'}, {U'\u2660', '*'},
    {U'\u2663', '*'}, {U'\u2665', '*'}, {U'\u2666', '*'}, {U'\u266A', 'd'}, {U'\u266B', 'd'},
});

// The binary search needs this order: an entry out of place could be missed and its glyph shown as
// a question mark. The check stops the build instead. It compares code points only and lets equal
// neighbours pass, in which case the first of them would be the one found.
static_assert(std::ranges::is_sorted(kStandIns, {}, &StandIn::first));

}  // namespace

char ascii_stand_in(char32_t glyph) {
  // The range ends at 0x7E. Control codes and 0x7F go on to the search, where they land on the
  // first entry, U+00A0, fail the comparison and end as a question mark.
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  const auto* found = std::ranges::lower_bound(kStandIns, glyph, {}, &StandIn::first);
  // The search gives the first entry not below the glyph, which need not be the glyph itself:
  // U+00C0 lands on U+00C4 and is turned down, while U+00E9 finds its own entry and gives 'e'. A
  // glyph above the last entry, U+266B, yields the end, so that test must come before the entry is
  // read.
  if (found != kStandIns.end() && found->first == glyph) return found->second;
  return '?';
}

}  // namespace kc
