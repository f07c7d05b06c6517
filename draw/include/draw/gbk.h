#pragma once
// The program's code page to and from UTF-8, the form the display and the file names of this
// system take. Texts stay code-page bytes inside the program; only the edges convert.
//
// The code page is GBK (code page 936), and GB18030 beyond it: a character GBK holds takes its
// GBK bytes, so a text GBK can carry is plain GBK to any reader of the files; any other character
// takes its GB18030 form, a two-byte code GBK leaves unassigned or a four-byte sequence (lead
// byte 81-FE, then 30-39, 81-FE, 30-39). GB18030 is GBK's superset, so a GBK reader reads the
// GBK part alike and a GB18030 reader reads it all.

#include <cstddef>
#include <string>
#include <string_view>

namespace draw {

// Invalid or truncated bytes become U+FFFD, one per bad byte, and never eat the character that
// follows it. Byte 0x80 is the euro sign, as in code page 936; GB18030's own euro, A2 E3, is
// read too.
std::string gbkToUtf8(std::string_view gbk);

// A character takes its GBK form, else its GB18030 form. What has neither becomes "?": a broken
// UTF-8 sequence, one "?" as far as its bytes continue it ("??" for four bytes, one per UTF-16
// unit as Windows counts), and the two dozen private-use characters GB18030 gives no form here.
std::string utf8ToGbk(std::string_view utf8);

// The program's own texts are written in the source as UTF-8 and held as GBK.
inline std::string gbk(std::string_view utf8) { return utf8ToGbk(utf8); }

// Whether `text` starts with the byte pattern of a four-byte GB18030 character (whether or not
// that sequence stands for one): no text may be cut inside it, or its second and fourth bytes
// would show as the digits they look like.
bool startsWithFourByteForm(std::string_view text);

// The code point in UTF-8, appended.
void appendUtf8(std::string &utf8, char32_t codePoint);

} // namespace draw

namespace draw {

// The longest prefix of at most maxBytes bytes that does not cut a two- or four-byte character.
std::string_view gbkPrefix(std::string_view gbk, std::size_t maxBytes);

} // namespace draw
