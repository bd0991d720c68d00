// Code page 1251 (Windows Cyrillic), the single-byte encoding in which the window descriptions
// hold their texts.  The source spells the texts in UTF-8 ("Архангельск"_cp1251); the literal
// operator turns them into code page 1251 bytes at compile time, and `DecodeCp1251` turns them
// back into Unicode where the runtime hands them to Qt.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

class QString;

namespace forms {
namespace cp1251 {

// Unicode code points of the bytes 0x80 to 0xFF; 0 marks the one byte the code page leaves
// undefined (0x98).  Bytes below 0x80 are ASCII.
inline constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0: А to Я, а to я
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The code page 1251 byte of a code point.  Not consteval-only, but a code point outside the code
// page throws, which in a constant expression is a compile error.
constexpr unsigned char Encode(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] != 0 && kUpperHalf[i] == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    throw "character outside code page 1251";
}

// A UTF-8 string literal, as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N];
    // Implicit on purpose: the string literal of "..."_cp1251 converts to the template argument.
    // cppcheck-suppress noExplicitConstructor
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = text[i];
        }
    }
};

// The literal converted to code page 1251: at most as many bytes as its UTF-8 form.
template <std::size_t N>
struct EncodedText {
    std::array<char, N> bytes{};
    std::size_t length = 0;
};

template <std::size_t N>
consteval EncodedText<N> EncodeUtf8(const Utf8Literal<N>& literal) {
    EncodedText<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {  // the last byte is the terminating zero
        const auto lead = static_cast<unsigned char>(literal.bytes[i]);
        char32_t codePoint = 0;
        if (lead < 0x80) {
            codePoint = lead;
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && i + 2 < N) {
            codePoint = (char32_t{lead & 0x1Fu} << 6) |
                        (static_cast<unsigned char>(literal.bytes[i + 1]) & 0x3Fu);
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && i + 3 < N) {
            codePoint = (char32_t{lead & 0x0Fu} << 12) |
                        ((static_cast<unsigned char>(literal.bytes[i + 1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(literal.bytes[i + 2]) & 0x3Fu);
            i += 3;
        } else {
            throw "malformed UTF-8 in a code page 1251 literal";
        }
        out.bytes[out.length++] = static_cast<char>(Encode(codePoint));
    }
    return out;
}

// Static storage for each distinct literal, so the view below never dangles.
template <Utf8Literal Literal>
inline constexpr auto kEncoded = EncodeUtf8(Literal);

}  // namespace cp1251

// Unicode text of code page 1251 bytes.  The undefined byte 0x98 becomes U+FFFD.
QString DecodeCp1251(std::string_view bytes);

namespace literals {

template <cp1251::Utf8Literal Literal>
consteval std::string_view operator""_cp1251() {
    return {cp1251::kEncoded<Literal>.bytes.data(), cp1251::kEncoded<Literal>.length};
}

}  // namespace literals
}  // namespace forms
