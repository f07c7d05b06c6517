#include "draw/gbk.h"

#include "platform/system.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace draw {

namespace {

// GB18030 beyond GBK is converted here rather than by the system, so that it gives the same
// bytes on every system: Wine 8, under which the Windows tests run, has no code page 54936 at
// all, and iconv's GB18030 and Windows' 54936 follow different editions of the standard. What
// GBK lacks is small: one table of two-byte codes, the standard's range table for the
// four-byte forms of the basic plane, and arithmetic beyond that plane. Code page 936 itself
// stays with the system's converters.
//
// Both tables were made once with glibc 2.36's iconv (Debian 12):
// - kTwoByte: every two-byte code (lead 81-FE, trail 40-7E or 80-FE) that iconv's CP936 does
//   not read and its GB18030 does, as runs of consecutive codes and characters. Most are the
//   user-defined area (AAA1-AFFE, F8A1-FEFE, A140-A7A0), which Windows' code page 936 reads
//   itself, to the same private-use characters. glibc reads six codes (FE51, FE52, FE53, FE6C,
//   FE76, FE91) as characters outside the basic plane; these are read so, and those characters
//   are written in their four-byte forms, as every edition of the standard has them.
// - kFourByte: for each character of the basic plane that iconv's GB18030 writes in four bytes,
//   its place in the order of the four-byte sequences (81 30 81 30 is place 0), as the places
//   where a run of consecutive places and characters starts; a run ends where the next starts.
//   glibc leaves 18 places empty: those of U+9FB4-9FBB and the vertical forms U+FE10-FE19,
//   which it writes with two-byte codes (FE59-FEA0, A6D9-A6F3) as the 2022 edition does. The
//   table gives those places the characters the 2000 and 2005 editions had there, so a file
//   written to those editions reads the same; the program writes them with the two-byte codes.
// What neither table holds has no form: 24 private-use characters between U+E78D and U+E864.

struct TwoByteRun {
  std::uint16_t first;
  std::uint16_t last;
  char32_t codePoint;
};

constexpr TwoByteRun kTwoByte[] = {
    {0xA140, 0xA17E, 0xE4C6},  {0xA180, 0xA1A0, 0xE505},  {0xA240, 0xA27E, 0xE526},  {0xA280, 0xA2A0, 0xE565},
    {0xA2AB, 0xA2B0, 0xE766},  {0xA2E3, 0xA2E3, 0x20AC},  {0xA2E4, 0xA2E4, 0xE76D},  {0xA2EF, 0xA2F0, 0xE76E},
    {0xA2FD, 0xA2FE, 0xE770},  {0xA340, 0xA37E, 0xE586},  {0xA380, 0xA3A0, 0xE5C5},  {0xA440, 0xA47E, 0xE5E6},
    {0xA480, 0xA4A0, 0xE625},  {0xA4F4, 0xA4FE, 0xE772},  {0xA540, 0xA57E, 0xE646},  {0xA580, 0xA5A0, 0xE685},
    {0xA5F7, 0xA5FE, 0xE77D},  {0xA640, 0xA67E, 0xE6A6},  {0xA680, 0xA6A0, 0xE6E5},  {0xA6B9, 0xA6C0, 0xE785},
    {0xA6D9, 0xA6D9, 0xFE10},  {0xA6DA, 0xA6DA, 0xFE12},  {0xA6DB, 0xA6DB, 0xFE11},  {0xA6DC, 0xA6DF, 0xFE13},
    {0xA6EC, 0xA6ED, 0xFE17},  {0xA6F3, 0xA6F3, 0xFE19},  {0xA6F6, 0xA6FE, 0xE797},  {0xA740, 0xA77E, 0xE706},
    {0xA780, 0xA7A0, 0xE745},  {0xA7C2, 0xA7D0, 0xE7A0},  {0xA7F2, 0xA7FE, 0xE7AF},  {0xA896, 0xA8A0, 0xE7BC},
    {0xA8BC, 0xA8BC, 0x1E3F},  {0xA8BF, 0xA8BF, 0x01F9},  {0xA8C1, 0xA8C4, 0xE7C9},  {0xA8EA, 0xA8FE, 0xE7CD},
    {0xA958, 0xA958, 0xE7E2},  {0xA95B, 0xA95B, 0xE7E3},  {0xA95D, 0xA95F, 0xE7E4},  {0xA989, 0xA989, 0x303E},
    {0xA98A, 0xA995, 0x2FF0},  {0xA997, 0xA9A3, 0xE7F4},  {0xA9F0, 0xA9FE, 0xE801},  {0xAAA1, 0xAAFE, 0xE000},
    {0xABA1, 0xABFE, 0xE05E},  {0xACA1, 0xACFE, 0xE0BC},  {0xADA1, 0xADFE, 0xE11A},  {0xAEA1, 0xAEFE, 0xE178},
    {0xAFA1, 0xAFFE, 0xE1D6},  {0xD7FA, 0xD7FE, 0xE810},  {0xF8A1, 0xF8FE, 0xE234},  {0xF9A1, 0xF9FE, 0xE292},
    {0xFAA1, 0xFAFE, 0xE2F0},  {0xFBA1, 0xFBFE, 0xE34E},  {0xFCA1, 0xFCFE, 0xE3AC},  {0xFDA1, 0xFDFE, 0xE40A},
    {0xFE50, 0xFE50, 0x2E81},  {0xFE51, 0xFE51, 0x20087}, {0xFE52, 0xFE52, 0x20089}, {0xFE53, 0xFE53, 0x200CC},
    {0xFE54, 0xFE54, 0x2E84},  {0xFE55, 0xFE55, 0x3473},  {0xFE56, 0xFE56, 0x3447},  {0xFE57, 0xFE57, 0x2E88},
    {0xFE58, 0xFE58, 0x2E8B},  {0xFE59, 0xFE59, 0x9FB4},  {0xFE5A, 0xFE5A, 0x359E},  {0xFE5B, 0xFE5B, 0x361A},
    {0xFE5C, 0xFE5C, 0x360E},  {0xFE5D, 0xFE5D, 0x2E8C},  {0xFE5E, 0xFE5E, 0x2E97},  {0xFE5F, 0xFE5F, 0x396E},
    {0xFE60, 0xFE60, 0x3918},  {0xFE61, 0xFE61, 0x9FB5},  {0xFE62, 0xFE62, 0x39CF},  {0xFE63, 0xFE63, 0x39DF},
    {0xFE64, 0xFE64, 0x3A73},  {0xFE65, 0xFE65, 0x39D0},  {0xFE66, 0xFE67, 0x9FB6},  {0xFE68, 0xFE68, 0x3B4E},
    {0xFE69, 0xFE69, 0x3C6E},  {0xFE6A, 0xFE6A, 0x3CE0},  {0xFE6B, 0xFE6B, 0x2EA7},  {0xFE6C, 0xFE6C, 0x215D7},
    {0xFE6D, 0xFE6D, 0x9FB8},  {0xFE6E, 0xFE6E, 0x2EAA},  {0xFE6F, 0xFE6F, 0x4056},  {0xFE70, 0xFE70, 0x415F},
    {0xFE71, 0xFE71, 0x2EAE},  {0xFE72, 0xFE72, 0x4337},  {0xFE73, 0xFE73, 0x2EB3},  {0xFE74, 0xFE75, 0x2EB6},
    {0xFE76, 0xFE76, 0x2298F}, {0xFE77, 0xFE77, 0x43B1},  {0xFE78, 0xFE78, 0x43AC},  {0xFE79, 0xFE79, 0x2EBB},
    {0xFE7A, 0xFE7A, 0x43DD},  {0xFE7B, 0xFE7B, 0x44D6},  {0xFE7C, 0xFE7C, 0x4661},  {0xFE7D, 0xFE7D, 0x464C},
    {0xFE7E, 0xFE7E, 0x9FB9},  {0xFE80, 0xFE80, 0x4723},  {0xFE81, 0xFE81, 0x4729},  {0xFE82, 0xFE82, 0x477C},
    {0xFE83, 0xFE83, 0x478D},  {0xFE84, 0xFE84, 0x2ECA},  {0xFE85, 0xFE85, 0x4947},  {0xFE86, 0xFE86, 0x497A},
    {0xFE87, 0xFE87, 0x497D},  {0xFE88, 0xFE89, 0x4982},  {0xFE8A, 0xFE8B, 0x4985},  {0xFE8C, 0xFE8C, 0x499F},
    {0xFE8D, 0xFE8D, 0x499B},  {0xFE8E, 0xFE8E, 0x49B7},  {0xFE8F, 0xFE8F, 0x49B6},  {0xFE90, 0xFE90, 0x9FBA},
    {0xFE91, 0xFE91, 0x241FE}, {0xFE92, 0xFE92, 0x4CA3},  {0xFE93, 0xFE95, 0x4C9F},  {0xFE96, 0xFE96, 0x4C77},
    {0xFE97, 0xFE97, 0x4CA2},  {0xFE98, 0xFE9E, 0x4D13},  {0xFE9F, 0xFE9F, 0x4DAE},  {0xFEA0, 0xFEA0, 0x9FBB},
    {0xFEA1, 0xFEFE, 0xE468}};

struct FourByteRun {
  std::uint16_t place;
  std::uint16_t codePoint;
};

constexpr FourByteRun kFourByte[] = {
    {0, 0x0080},     {36, 0x00A5},    {38, 0x00A9},    {45, 0x00B2},    {50, 0x00B8},    {81, 0x00D8},
    {89, 0x00E2},    {95, 0x00EB},    {96, 0x00EE},    {100, 0x00F4},   {103, 0x00F8},   {104, 0x00FB},
    {105, 0x00FD},   {109, 0x0102},   {126, 0x0114},   {133, 0x011C},   {148, 0x012C},   {172, 0x0145},
    {175, 0x0149},   {179, 0x014E},   {208, 0x016C},   {306, 0x01CF},   {307, 0x01D1},   {308, 0x01D3},
    {309, 0x01D5},   {310, 0x01D7},   {311, 0x01D9},   {312, 0x01DB},   {313, 0x01DD},   {341, 0x01FA},
    {428, 0x0252},   {443, 0x0262},   {544, 0x02C8},   {545, 0x02CC},   {558, 0x02DA},   {741, 0x03A2},
    {742, 0x03AA},   {749, 0x03C2},   {750, 0x03CA},   {805, 0x0402},   {819, 0x0450},   {820, 0x0452},
    {7457, 0xE7C7},  {7458, 0x1E40},  {7922, 0x2011},  {7924, 0x2017},  {7925, 0x201A},  {7927, 0x201E},
    {7934, 0x2027},  {7943, 0x2031},  {7944, 0x2034},  {7945, 0x2036},  {7950, 0x203C},  {8062, 0x20AD},
    {8148, 0x2104},  {8149, 0x2106},  {8152, 0x210A},  {8164, 0x2117},  {8174, 0x2122},  {8236, 0x216C},
    {8240, 0x217A},  {8262, 0x2194},  {8264, 0x219A},  {8374, 0x2209},  {8380, 0x2210},  {8381, 0x2212},
    {8384, 0x2216},  {8388, 0x221B},  {8390, 0x2221},  {8392, 0x2224},  {8393, 0x2226},  {8394, 0x222C},
    {8396, 0x222F},  {8401, 0x2238},  {8406, 0x223E},  {8416, 0x2249},  {8419, 0x224D},  {8424, 0x2253},
    {8437, 0x2262},  {8439, 0x2268},  {8445, 0x2270},  {8482, 0x2296},  {8485, 0x229A},  {8496, 0x22A6},
    {8521, 0x22C0},  {8603, 0x2313},  {8936, 0x246A},  {8946, 0x249C},  {9046, 0x254C},  {9050, 0x2574},
    {9063, 0x2590},  {9066, 0x2596},  {9076, 0x25A2},  {9092, 0x25B4},  {9100, 0x25BE},  {9108, 0x25C8},
    {9111, 0x25CC},  {9113, 0x25D0},  {9131, 0x25E6},  {9162, 0x2607},  {9164, 0x260A},  {9218, 0x2641},
    {9219, 0x2643},  {11329, 0x2E82}, {11331, 0x2E85}, {11334, 0x2E89}, {11336, 0x2E8D}, {11346, 0x2E98},
    {11361, 0x2EA8}, {11363, 0x2EAB}, {11366, 0x2EAF}, {11370, 0x2EB4}, {11372, 0x2EB8}, {11375, 0x2EBC},
    {11389, 0x2ECB}, {11682, 0x2FFC}, {11686, 0x3004}, {11687, 0x3018}, {11692, 0x301F}, {11694, 0x302A},
    {11714, 0x303F}, {11716, 0x3094}, {11723, 0x309F}, {11725, 0x30F7}, {11730, 0x30FF}, {11736, 0x312A},
    {11982, 0x322A}, {11989, 0x3232}, {12102, 0x32A4}, {12336, 0x3390}, {12348, 0x339F}, {12350, 0x33A2},
    {12384, 0x33C5}, {12393, 0x33CF}, {12395, 0x33D3}, {12397, 0x33D6}, {12510, 0x3448}, {12553, 0x3474},
    {12851, 0x359F}, {12962, 0x360F}, {12973, 0x361B}, {13738, 0x3919}, {13823, 0x396F}, {13919, 0x39D1},
    {13933, 0x39E0}, {14080, 0x3A74}, {14298, 0x3B4F}, {14585, 0x3C6F}, {14698, 0x3CE1}, {15583, 0x4057},
    {15847, 0x4160}, {16318, 0x4338}, {16434, 0x43AD}, {16438, 0x43B2}, {16481, 0x43DE}, {16729, 0x44D7},
    {17102, 0x464D}, {17122, 0x4662}, {17315, 0x4724}, {17320, 0x472A}, {17402, 0x477D}, {17418, 0x478E},
    {17859, 0x4948}, {17909, 0x497B}, {17911, 0x497E}, {17915, 0x4984}, {17916, 0x4987}, {17936, 0x499C},
    {17939, 0x49A0}, {17961, 0x49B8}, {18664, 0x4C78}, {18703, 0x4CA4}, {18814, 0x4D1A}, {18962, 0x4DAF},
    {19043, 0x9FA6}, {33469, 0xE76C}, {33470, 0xE7C8}, {33471, 0xE7E7}, {33484, 0xE815}, {33485, 0xE819},
    {33490, 0xE81F}, {33497, 0xE827}, {33501, 0xE82D}, {33505, 0xE833}, {33513, 0xE83C}, {33520, 0xE844},
    {33536, 0xE856}, {33550, 0xE865}, {37845, 0xF92D}, {37921, 0xF97A}, {37948, 0xF996}, {38029, 0xF9E8},
    {38038, 0xF9F2}, {38064, 0xFA10}, {38065, 0xFA12}, {38066, 0xFA15}, {38069, 0xFA19}, {38075, 0xFA22},
    {38076, 0xFA25}, {38078, 0xFA2A}, {39108, 0xFE32}, {39109, 0xFE45}, {39113, 0xFE53}, {39114, 0xFE58},
    {39115, 0xFE67}, {39116, 0xFE6C}, {39265, 0xFF5F}, {39394, 0xFFE6}};

// The places of the basic plane's four-byte forms end at 84 31 A4 39 (U+FFFF); the planes above
// it start at 90 30 81 30 (U+10000) and run on without a gap to E3 32 9A 35 (U+10FFFF).
constexpr std::uint32_t kBasicPlaneEnd = 39420;
constexpr std::uint32_t kSupplementaryStart = 189000;

std::uint32_t fourBytePlace(std::string_view form) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(form[i])); };
  return (((byte(0) - 0x81) * 10 + (byte(1) - 0x30)) * 126 + (byte(2) - 0x81)) * 10 + (byte(3) - 0x30);
}

void appendFourByteForm(std::string &out, std::uint32_t place) {
  out += static_cast<char>(0x81 + place / 12600);
  out += static_cast<char>(0x30 + place / 1260 % 10);
  out += static_cast<char>(0x81 + place / 10 % 126);
  out += static_cast<char>(0x30 + place % 10);
}

struct Character {
  char32_t codePoint = 0;
  std::size_t length = 0; // 0: none
};

// The GB18030 character GBK lacks at the start of `bytes`.
Character gb18030Character(std::string_view bytes) {
  if (startsWithFourByteForm(bytes)) {
    const std::uint32_t place = fourBytePlace(bytes);
    if (place < kBasicPlaneEnd) {
      const auto run = std::prev(std::upper_bound(std::begin(kFourByte), std::end(kFourByte), place,
                                                  [](std::uint32_t p, const FourByteRun &r) { return p < r.place; }));
      return {static_cast<char32_t>(run->codePoint + (place - run->place)), 4};
    }
    if (place >= kSupplementaryStart && place - kSupplementaryStart <= 0x10FFFF - 0x10000)
      return {static_cast<char32_t>(0x10000 + (place - kSupplementaryStart)), 4};
    return {};
  }
  if (bytes.size() < 2)
    return {};
  const auto code =
      static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
  const auto next = std::upper_bound(std::begin(kTwoByte), std::end(kTwoByte), code,
                                     [](std::uint16_t c, const TwoByteRun &r) { return c < r.first; });
  if (next == std::begin(kTwoByte) || code > std::prev(next)->last)
    return {};
  const TwoByteRun &run = *std::prev(next);
  return {run.codePoint + (code - run.first), 2};
}

// Appends the GB18030 form of a character GBK lacks; false when it has none.
bool appendGb18030(std::string &out, char32_t c) {
  if (c >= 0x10000) {
    appendFourByteForm(out, kSupplementaryStart + (c - 0x10000));
    return true;
  }
  for (const TwoByteRun &run : kTwoByte)
    if (c >= run.codePoint && c - run.codePoint <= static_cast<char32_t>(run.last - run.first)) {
      const auto code = static_cast<std::uint16_t>(run.first + (c - run.codePoint));
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
      return true;
    }
  for (std::size_t i = 0; i < std::size(kFourByte); ++i) {
    const std::uint32_t end = i + 1 < std::size(kFourByte) ? kFourByte[i + 1].place : kBasicPlaneEnd;
    if (c >= kFourByte[i].codePoint && c - kFourByte[i].codePoint < end - kFourByte[i].place) {
      appendFourByteForm(out, kFourByte[i].place + (c - kFourByte[i].codePoint));
      return true;
    }
  }
  return false;
}

// The well-formed UTF-8 character at the start of `utf8` (no overlong form, no surrogate,
// nothing above U+10FFFF, nothing cut off).
Character utf8Character(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80)
    return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || utf8.size() < length)
    return {};
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[i]);
    if ((next & 0xC0) != 0x80)
      return {};
    c = c << 6 | (next & 0x3F);
  }
  const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (c < shortest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return {};
  return {c, length};
}

size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  if (lead >= 0xE0)
    return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2)
    return 2;
  return 1;
}

} // namespace

bool startsWithFourByteForm(std::string_view text) {
  if (text.size() < 4)
    return false;
  auto in = [&](std::size_t i, unsigned char low, unsigned char high) {
    const auto c = static_cast<unsigned char>(text[i]);
    return c >= low && c <= high;
  };
  return in(0, 0x81, 0xFE) && in(1, 0x30, 0x39) && in(2, 0x81, 0xFE) && in(3, 0x30, 0x39);
}

void appendUtf8(std::string &utf8, char32_t c) {
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | (c >> 18));
    utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string gbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  while (!platform::gbkToUtf8Run(gbk, out)) {
    // Where code page 936 stops, a GB18030 character may stand.
    if (const Character c = gb18030Character(gbk); c.length != 0) {
      appendUtf8(out, c.codePoint);
      gbk.remove_prefix(c.length);
      continue;
    }
    // A bad or cut-off sequence: mark the one lead byte and carry on after it, so the byte
    // after it is read as a character of its own.
    out += "\xEF\xBF\xBD";
    gbk.remove_prefix(1);
  }
  return out;
}

std::string utf8ToGbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!platform::utf8ToGbkRun(utf8, out)) {
    // A character code page 936 lacks takes its GB18030 form.
    if (const Character c = utf8Character(utf8); c.length != 0 && appendGb18030(out, c.codePoint)) {
      utf8.remove_prefix(c.length);
      continue;
    }
    size_t skip = std::min(utf8SequenceLength(static_cast<unsigned char>(utf8[0])), utf8.size());
    // A broken sequence is skipped only as far as its bytes really continue it.
    for (size_t i = 1; i < skip; ++i)
      if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
        skip = i;
        break;
      }
    // One "?" per UTF-16 unit, as the Windows conversion gives: a four-byte sequence (a
    // character outside the basic plane, were it well formed) is a surrogate pair there, so "??".
    out += skip == 4 ? "??" : "?";
    utf8.remove_prefix(skip);
  }
  return out;
}

} // namespace draw

namespace draw {

std::string_view gbkPrefix(std::string_view gbk, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < gbk.size()) {
    // Lead bytes run from 0x81 to 0xFE; 0x80 (the euro sign) and 0xFF stand alone.
    const auto c = static_cast<unsigned char>(gbk[i]);
    const std::size_t len = startsWithFourByteForm(gbk.substr(i)) ? 4 : c >= 0x81 && c <= 0xFE ? 2 : 1;
    if (i + len > maxBytes || i + len > gbk.size())
      break;
    i += len;
  }
  return gbk.substr(0, i);
}

} // namespace draw
