// fontx import's codes, apart from FreeType: the charsets that a BDF or
// PCF font names and how their codes are read, and the arithmetic from a
// Shift_JIS code to its JIS X 0208 code.
#ifndef GLYPHPEEK_FONTX_IMPORT_CODES_H
#define GLYPHPEEK_FONTX_IMPORT_CODES_H

#include <string>

// A charset that a bitmap font's codes are in, as its CHARSET_REGISTRY and
// CHARSET_ENCODING name it.
struct S_CHARSET {
    std::string iconv;     // the encoding iconv(3) reads the codes in
    bool single_byte = false; // codes 00-FF, each byte a character
    bool gl94 = false;     // a 94 x 94 set in 0x2121-0x7E7E: iconv's EUC
                           // form of a code is the code + 0x8080
    bool jis_x0208 = false; // JIS X 0208: Shift_JIS codes by arithmetic
};

// The charset of registry-encoding (any case: ISO8859-5, KOI8-R,
// JISX0201.1976-0, JISX0208.1983-0, KSC5601.1987-0, GB2312.1980-0,
// microsoft-cp1251); false for one fontx does not know.
bool charset_of(const std::string &registry, const std::string &encoding, S_CHARSET *charset);

// The JIS X 0208 code (row and cell each + 0x20) of a double-byte Shift_JIS
// code, by the standard arithmetic: leads 81-9F and E0-EF are rows 1-94, two
// rows a lead, trails 40-7E and 80-9E the odd row, 9F-FC the even one. 0
// where code is none of those.
unsigned jis_of_sjis(unsigned code);

#endif
