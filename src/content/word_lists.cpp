/*
 * Holds the practice words of every level, forty to a list, and returns one by level and number,
 * both counted from 1. A word's place in its list is its number, so inserting or removing one in
 * the middle renumbers the words after it. Punctuation belongs to the entry: "sad" and "sad;" in
 * level 1 are two different words. The lists are checked while compiling by
 * all_words_well_formed(), and word() checks its two numbers at each call, so a bad table stops
 * the build and a bad number throws.
 */
#include <array>
#include <string_view>

#include "content/content.h"
#include "content/index_check.h"

namespace kc::content {
namespace {

using WordList = std::array<std::string_view, kWordsPerLevel>;

// Some lists hold a word twice on purpose; each copy is an entry of its own with its own number.
constexpr std::array<WordList, kLevelCount> kWordLists = {{
    // Level 1
    {"sad",    "fad",    "dad",   "lad",  "fall",  "lass",  "skald",  "flask", "salad",   "add",
     "alas",   "ask",    "sad;",  "fad;", "dad;",  "lad;",  "fall;",  "lass;", "skald;",  "flask;",
     "salad;", "add;",   "alas;", "ask;", "fads",  "dads",  "lads",   "falls", "skalds",  "skalds",
     "flasks", "salads", "adds",  "asks", "fads;", "dads;", "falls;", "adds;", "skalds;", "lads;"},
    // Level 2
    {"hall", "gall",  "gad",   "had",   "lag",  "sag",   "gas",   "glad",   "add;", "flag",
     "has",  "glass", "half",  "ha",    "gaff", "gag",   "gal",   "gala",   "hadj", "hag",
     "sags", "halls", "galls", "lags",  "jag",  "hall;", "gall;", "gad;",   "had;", "lag;",
     "sag;", "gas;",  "glad;", "flag;", "ha;",  "gal;",  "jag;",  "glass;", "slag", "half;"},
    // Level 3
    {"sage", "lid",  "hid",  "did",   "kid",  "kiss", "feel", "head", "led",   "keel",
     "leak", "fed",  "deal", "kill",  "gill", "jail", "jade", "desk", "disk",  "fade",
     "hiss", "lake", "like", "fake",  "gale", "file", "fail", "silk", "slide", "died",
     "seed", "said", "life", "gaffe", "lies", "dies", "fill", "dial", "sigh",  "high"},
    // Level 4
    {"load",  "wake", "wail", "wide", "load", "wish", "walk", "woes", "wage", "low",
     "soil",  "log",  "logo", "fog",  "hogs", "dog;", "wash", "law",  "saw",  "good",
     "food",  "wool", "jaw",  "week", "weak", "woke", "fool", "owl",  "of",   "off;",
     "folds", "how",  "wads", "dew;", "sold", "fold", "will", "few",  "gold", "old"},
    // Level 5
    {"lug",   "drug", "hug",  "war",  "ward", "jerk", "heard", "hair", "rug",  "girl",
     "floor", "hear", "huge", "rile", "rare", "glue", "hard",  "jar",  "hurl", "fur",
     "fair",  "flue", "herd", "huff", "far",  "frog", "leer",  "deer", "dark", "work",
     "dusk",  "slug", "heir", "fear", "rag",  "rage", "sear",  "lurk", "lark", "fowl"},
    // Level 6
    {"rust",  "trust", "trips", "true", "tug;", "wrist", "wrest", "star",  "start", "stare",
     "stage", "yard",  "tart",  "haft", "tied", "tale",  "yes",   "tests", "tray",  "tight",
     "taste", "lay",   "say",   "wet",  "gray", "yet",   "sat",   "site",  "get",   "fit",
     "west",  "wait",  "wilt",  "lest", "silt", "jot",   "stag",  "ate",   "task",  "fist"},
    // Level 7
    {"step",  "stoop", "rip;", "pear",  "raps", "rest",  "quip", "pile", "pat;",  "quit",
     "pique", "pow",   "past", "tape",  "tap",  "quilt", "poke", "prow", "perky", "pray",
     "prey",  "pail",  "pool", "pull",  "pup",  "rope",  "soap", "pope", "drop",  "droop",
     "plays", "quiet", "wrap", "quill", "trip", "tip",   "trap", "hope", "pry",   "toque"},
    // Level 8
    {"hand", "won",   "vat",   "save", "vase", "net",  "vet",  "very", "vest", "vent",
     "join", "evade", "twin",  "have", "on",   "an",   "end;", "now;", "vile", "rave",
     "in;",  "under", "never", "vine", "live", "vary", "pave", "evil", "tans", "ten",
     "ton",  "van",   "nave",  "nail", "one",  "vain", "nary", "nine", "nap",  "mine"},
    // Level 9
    {"habit", "gab",   "man",   "burn", "mice", "tub", "miff", "ban",  "rub",  "mint",
     "tab",   "table", "ebony", "flub", "time", "dab", "me",   "men",  "jobs", "team",
     "labs",  "met",   "some",  "beam", "cab",  "bet", "lobs", "more", "most", "bow",
     "bad",   "buy",   "lad",   "boy",  "body", "be",  "best", "bar",  "balm", "mere"},
    // Level 10
    {"call",  "lace", "spice,", "etch,", "fetch", "latch", "batch", "match", "vice", "lack",
     "crack", "rack", "track",  "tack",  "hack",  "claw",  "ice,",  "mace",  "tuck", "ouch",
     "luck",  "nice", "pace",   "tow",   "clad,", "pack",  "lice",  "cad",   "each", "peck",
     "cut",   "cat,", "back",   "cur",   "rice",  "car",   "cup",   "race",  "cap",  "crow"},
    // Level 11
    {"glaze", "zip",   "zap.",  "gaze/", "azure", "gazed", "gaze.", "doze.", "dozed", "ax.",
     "plaza", "daze.", "crazy", "exit",  "oxen",  "haze",  "maze",  "sazy",  "laze.", "lax",
     "axis",  "axes.", "axle.", "lax.",  "zest",  "xi",    "azo",   "az",    "azan",  "flex",
     "flax",  "exalt", "exult", "flux",  "raze",  "fox",   "foxy",  "foxes", "expel", "extol"},
    // Level 12
    {"when?",   "why?",  "how?",    "where?", "who?",   "what?",  "you?",  "me?",
     "really?", "quit?", "end?",    "see?",   "run?",   "walk?",  "talk?", "laugh?",
     "smile?",  "cry?",  "tell?",   "move?",  "slide?", "drink?", "eat?",  "slip?",
     "wave?",   "read?", "silent?", "on?",    "off?",   "tan?",   "bell?", "shrill?",
     "will?",   "won?",  "us?",     "them?",  "even?",  "yet?",   "new?",  "old?"},
    // Level 13
    {"1290",  "19",    "21",    "92",    "90",    "91",    "99",    "12",    "10",    "11",
     "291",   "1921",  "1092",  "1.909", "2.021", "9.02",  "21.9",  "90.21", "29.01", "29.02",
     "29.09", "19.01", "19.02", "19.09", "19.00", "20.00", "20.01", "20.02", "20.09", "21.11",
     "21.12", "21.19", "21.10", "91.90", "92.10", "12.2",  "29.0",  "29.1",  "12.11", "12.12"},
    // Level 14
    {"34",    "78",    "37",    "48",    "84",    "24.87", "19.48", "49.01", "73.92", "28.74",
     "09.28", "34.93", "40.93", "41.94", "48.97", "92.31", "90.43", "12.34", "12.47", "14.28",
     "18.47", "19.48", "38.97", "38.91", "49.02", "98.74", "92.74", "94.01", "29.04", "34.92",
     "43.98", "73.49", "901.2", "93.20", "29.0",  "47.04", "0.047", "1.349", "98.47", "39.28"},
    // Level 15
    {"5.6",   "6.4",   "45",    "49.0",  "49.2",  "50.01", "5.2", "5.3",   "51.92", "51.93",
     "94",    "510",   "531",   "591",   "420",   "59",    "56",  "57",    "58",    "59.01",
     "60.01", "60.02", "60.03", "61.20", "62.34", "25.10", "35",  "41",    "51",    "5.1",
     "95",    "56",    "65",    "86",    "62",    "16",    "69",  "60.02", "95.14", "15.93"},
    // Level 16
    {"Dad",   "#71",   "Fred", "$4.39", "Mary",  "Sally", "Tim",    "One",    "When?", "Why?",
     "Zest.", "Test?", "Sam",  "We",    "New",   "Wave",  "Wary",   "Few",    "Some",  "Were",
     "Where", "When",  "&91",  "$29?",  "Pen?",  "Final", "Type?",  "Quarry", "Pit",   "Sweat",
     "Time?", "$9.34", "#67",  "&82",   "$0.38", "#29",   "$91.45", "#25",    "$6.31", "$1.23"},
}};

// A list that lost a word during editing still compiles, padded with empty entries; refuse it.
constexpr bool all_words_well_formed() {
  // Runs over all 16 lists of 40, 640 entries. The first bad entry ends the walk, and the build
  // error does not say which one it was.
  for (const WordList& list : kWordLists) {
    for (std::string_view w : list) {
      // The lower limit is what catches padding, since a missing entry is a view of size 0; it
      // also rules out single characters. The upper limit counts punctuation: "skalds;" in level 1
      // and "really?" in level 12 have exactly 7 characters and pass. A blank anywhere in the
      // entry fails, because find() then returns its position and not npos. Repeated words are not
      // looked for, so "skalds" may stand as both number 29 and number 30 of level 1.
      if (w.size() < 2 || w.size() > 7 || w.find(' ') != std::string_view::npos) return false;
    }
  }
  return true;
}
// This can run in the compiler because the table and the function are both constexpr, and it costs
// nothing at run time. The message repeats the limits as text, so a change to the limits in the
// function has to be made here too. A list with too many words needs no test: a 41st initializer
// does not fit the array and is already an error.
static_assert(all_words_well_formed(), "every word has 2 to 7 characters and no blank");

}  // namespace

std::string_view word(int level, int k) {
  // The level is tested first, so when both numbers are wrong the exception names the level.
  // word(17, 3) throws std::out_of_range with the text "word: level 17 is outside 1..16".
  internal::check_index("word", "level", level, kLevelCount);
  // One bound serves all levels because every list has the same length; k = 40 is the last number
  // accepted and k = 0 throws.
  internal::check_index("word", "k", k, kWordsPerLevel);
  // Both numbers drop by one to become array indexes: word(2, 39) reads kWordLists[1][38], which
  // is "slag". The result is a view of a literal, so nothing is copied and the caller may keep it
  // for as long as the program runs.
  return kWordLists[level - 1][k - 1];
}

}  // namespace kc::content
