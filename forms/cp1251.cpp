/*
 * Maps each code page 1251 byte to exactly one UTF-16 unit, so the text is as long as the input.
 */
#include "forms/cp1251.h"

#include <QString>

namespace forms {

QString DecodeCp1251(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        // Where char is signed, 0xC0 would be negative, pass the ASCII test and miss the table.
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            text.append(QChar(value));
        } else {
            const char16_t codePoint = cp1251::kUpperHalf[value - 0x80];
            text.append(QChar(codePoint != 0 ? codePoint : char16_t{0xFFFD}));
        }
    }
    return text;
}

}  // namespace forms
