/*
 * Holds the lines to type for each level and hands them out by level and line number, both counted
 * from 1. The table is a compile-time constant, and a static_assert runs all_lines_fit() over it,
 * so a line of the wrong length stops the build. At run time drill_line() checks both numbers
 * before it indexes the table. The views it returns point into string literals, so they stay valid
 * for the whole run.
 */
#include <array>
#include <string_view>

#include "content/content.h"
#include "content/index_check.h"

namespace kc::content {
namespace {

using DrillPage = std::array<std::string_view, kDrillLinesPerLevel>;

// The position in the table is the level number, so pages can't be reordered or left out. A page
// short of a line would still compile as an array, with an empty view in the last place. In level
// 2 the first two lines alternate the new g and h with f and j, and the last two mix them into
// words.
constexpr std::array<DrillPage, kLevelCount> kDrillLines = {{
    // Level 1
    {"aaa sss ddd fff jjj kkk lll ;;;", "asa sds dfd fjf jkj klk l;l ;a;",
     "asd sdf dfj fjk jkl kl; l;a ;as", "adj sfk djl fk; jla k;s lad ;sf"},
    // Level 2
    {"fff fgf ggg fgf ggg fff ggg fgf ggg fgf fff ggg",
     "jjj jhj hhh jjj jhj hhh jjj jhj hhh jhj jjj hhh jhj hhh jhj",
     "fgf lag lag fgf jag jag fgf sag fgf sag gad", "jhj ha; jhj aha had has gah"},
    // Level 3
    {"kkk kik iii kkk kik iii kkk kik iii kik iki kik",
     "ddd ded eee ddd ded eee ddd ded eee ded ede ded",
     "kik dig kik dig fig jig lid kik kis lik dik jik kik",
     "ded sea ded elk elf ded fel gel sel lea"},
    // Level 4
    {"lll lol ooo lll lol lol ooo lll ooo lol lol",
     "sss sws www sss sws www sss sws www sws sow saw wad",
     "oar lol oar fog lol hog log sog old old lol",
     "sws who sow sws dow was who was sws sow saw sws sow"},
    // Level 5
    {"fff frf rrr fff rrr frf rrr fff frf fff frf",
     "jjj juj uuu juj jjj uuu jjj juj jjj uuu juj jjj uuu juj",
     "red rug red rug jar far rag rug hug frf rag frf",
     "jug dug hug ugh juj lug rug juj dug juj ugh juj"},
    // Level 6
    {"fff ftf ttt fff ftf ftf fff ttt ftf",
     "jjj jyj yyy jyj jjj yyy jjj jyj yyy jyj jjj jyj yyy jyj yyy jjj jyj",
     "fat fit sat hat tag ftf fit ftf sat ftf",
     "yet jyj ftf jet say day jyj hay jay jyj day fit jyj say jyj"},
    // Level 7
    {"aaa aqa qqq aaa aqa aaa qqq aqa aaa aqa", ";;; ;p; ppp ;p; ;;; ppp ;p; ;;; ppp ;p; ;;; ;p;",
     "aqa que p;p pea que qua pie sap ;p; aqa",
     "peg que lap hap hip gap qua qui pie pot pet pew qui aqa ;p;"},
    // Level 8
    {"fff fvf vvv fvf fff vvv fvf fff vvv", "jjj jnj nnn jnj jjj nnn jnj jjj nnn jnj nnn jjj jnj",
     "fvf vet vat jnj van kin pin jnj fvf",
     "fvf have jnj hand sand save rave fvf jnj vent sent very jnj fvf"},
    // Level 9
    {"jjj jmj mmm jjj jmj mmm jjj jmj mmm jmj",
     "fff fbf bbb fbf fff fbf bbb fff fbf bbb fbf fff bbb fbf",
     "jmj jam fbf fib bam maybe baste mat might",
     "jmj fbf quibble middle mime mere mast best maybe fbf jmj"},
    // Level 10
    {"ddd dcd ccc dcd ddd dcd ccc dcd ccc dcd", "kkk k,k ,,, k,k kkk k,k ,,, kkk k,k ,,, kkk k,k",
     "dcd k,k deck cad, lack, cast, lace, k,k dcd",
     "sack, rack, pocket, race, climb, scarce, dcd k,k"},
    // Level 11
    {"sss sxs xxx sxs lll l.l ... l.l", "aaa aza zzz aza ;;; ;/; /// ;/;",
     "sxs xylophone sax aza zest l.l hazy. l.l", ";/; either/or end. ax/axe size. extra/ quiz."},
    // Level 12
    {";;; ;?; ??? ;;; ;?; ??? ;?; ?;? ;?;", ";?; ??? a?a b?b c?c d?d e?e ;?;",
     ";?; who? why? how? when? where? ;?;",
     ";?; where? when? why? with whom? with what? really? who? ;?;"},
    // Level 13
    {"aaa a1a 111 a1a ;;; ;0; 000 ;0; a1a ;0;",
     "sss s2s 222 sss s2s lll l9l 999 l9l a1a s2s l9l ;0;", "a1a s2s l9l ;0; 129 290 920 999 222",
     "12.90 29.01 as12 l;90 2.90 0.21 9.01 9.99 l9l ;0; a1a s2s"},
    // Level 14
    {"ddd d3d 333 d3d fff f4f 444 f4f", "jjj j7j 777 j7j kkk k8k 888 k8k",
     "d3d f4f j7j k8k 34.78 3.12 4.79 3489", "34 69 94 71 02 28 84 84.49 37.07 d3d f4f j7j k8k"},
    // Level 15
    {"fff f5f 555 f5f jjj j6j 666 j6j", "f5f j6j 56 65 65.5 55.6 6.56 565 656 f5f j6j",
     "f5f j6j 567 5f2 5.32 3.56 6.95 9.61", "f5f j6j 59.02 29.10 39.50 65.01 23.78 f5f j6j"},
    // Level 16
    {"ddd d#d ### d#d fff f$f $$$ f$f aaa aLa LLL aLa aaa aUa aaa aIa aOa aPa aNa aMa",
     ";;; ;A; ;B; ;S; ;C; ;D; ;F; ;R; ;E; ;W; ;Q; jjj j&j &&& j&j fff f$f d#d",
     "fff f$f $39 $23.19 $8.23 d#d aKa ;S; Sweet Car Dart Wart Heart aHa",
     ";W; Work Sort Port York Los West Quest Mart Very, Merry. End jjj j&j &23"},
}};

// A drill line is printed on one screen row from column 1, so it must leave column 80 free; an
// empty line would mean an entry went missing.
constexpr bool all_lines_fit() {
  for (const DrillPage& page : kDrillLines) {
    for (std::string_view line : page) {
      // The first line of level 16 sits exactly on the limit: twenty groups of three and nineteen
      // blanks make 60 + 19 = 79 characters, so one more would stop the build. size() counts
      // bytes, which equals screen columns only while the texts stay plain ASCII.
      if (line.empty() || line.size() > 79) return false;
    }
  }
  return true;
}
static_assert(all_lines_fit(), "every drill line has 1 to 79 characters");

}  // namespace

std::string_view drill_line(int level, int j) {
  // The checks come before the subtraction because operator[] on an array has no check of its own:
  // level 0 would become index -1, converted to a huge unsigned number.
  internal::check_index("drill_line", "level", level, kLevelCount);
  internal::check_index("drill_line", "j", j, kDrillLinesPerLevel);
  return kDrillLines[level - 1][j - 1];
}

}  // namespace kc::content
