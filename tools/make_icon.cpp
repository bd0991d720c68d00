// Makes the program's icon file: a generic window (black frame, blue title bar with a close box,
// white client area, grey drop shadow) as three images, 32x32 in two colours, 32x32 in sixteen
// colours and 16x16 in sixteen colours.  The drawings are the pixel maps below; the output is
// byte-for-byte the same on every run.  Its output is committed as assets/icon/rossiya.ico.
//
//   make_icon OUT.ico
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

// The sixteen-colour palette of every display adapter since EGA, in its usual order.
constexpr std::array<std::uint32_t, 16> kStandardPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr std::array<std::uint32_t, 2> kMonochromePalette = {0x000000, 0xFFFFFF};

// What each letter of a pixel map stands for: its index in the standard palette, and whether it
// turns white or black in the two-colour image.
struct Ink {
    char letter;
    std::uint8_t paletteIndex;
    // Read through a pointer into kInks, which cppcheck does not follow.
    // cppcheck-suppress unusedStructMember
    bool whiteInMonochrome;
};
constexpr std::array<Ink, 5> kInks = {{
    {'K', 0, false},  // black: frame, title-bar rule, the close box's cross
    {'N', 4, false},  // navy: title bar
    {'S', 7, true},   // silver: face of the close box
    {'G', 8, false},  // grey: drop shadow
    {'W', 15, true},  // white: client area
}};
constexpr char kTransparent = '.';

// One row per line, so that the drawings stay readable.
// clang-format off
constexpr std::array<std::string_view, 32> kWindow32 = {
    "................................",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    ".KNNNNNNNNNNNNNNNNNNNNNNNNNNNKG.",
    ".KNNNNNNNNNNNNNNNNNNNSSSSSSSNKG.",
    ".KNNNNNNNNNNNNNNNNNNNSKSSSKSNKG.",
    ".KNNNNNNNNNNNNNNNNNNNSSKSKSSNKG.",
    ".KNNNNNNNNNNNNNNNNNNNSSSKSSSNKG.",
    ".KNNNNNNNNNNNNNNNNNNNSSKSKSSNKG.",
    ".KNNNNNNNNNNNNNNNNNNNSKSSSKSNKG.",
    ".KNNNNNNNNNNNNNNNNNNNSSSSSSSNKG.",
    ".KNNNNNNNNNNNNNNNNNNNNNNNNNNNKG.",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWKG.",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKG.",
    "..GGGGGGGGGGGGGGGGGGGGGGGGGGGGG.",
    "................................",
};

constexpr std::array<std::string_view, 16> kWindow16 = {
    "................",
    ".KKKKKKKKKKKKK..",
    ".KNNNNNSSSSSNKG.",
    ".KNNNNNSKSKSNKG.",
    ".KNNNNNSSKSSNKG.",
    ".KNNNNNSKSKSNKG.",
    ".KNNNNNSSSSSNKG.",
    ".KKKKKKKKKKKKKG.",
    ".KWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWKG.",
    ".KWWWWWWWWWWWKG.",
    ".KKKKKKKKKKKKKG.",
    "..GGGGGGGGGGGGG.",
    "................",
};
// clang-format on

// One image of the icon file before it is encoded: a palette index per pixel, top row first,
// and which pixels are transparent.
struct PalettedImage {
    int size;
    int bitsPerPixel;
    std::span<const std::uint32_t> palette;
    std::vector<std::uint8_t> indices;
    std::vector<bool> transparent;
};

std::optional<Ink> FindInk(char letter) {
    for (const Ink& ink : kInks) {
        if (ink.letter == letter) {
            return ink;
        }
    }
    return std::nullopt;
}

template <std::size_t Rows>
std::optional<PalettedImage> FromPixelMap(const std::array<std::string_view, Rows>& map,
                                          int bitsPerPixel, const char* mapName) {
    const bool monochrome = bitsPerPixel == 1;
    PalettedImage image{static_cast<int>(Rows),
                        bitsPerPixel,
                        monochrome ? std::span<const std::uint32_t>(kMonochromePalette)
                                   : std::span<const std::uint32_t>(kStandardPalette),
                        {},
                        {}};
    for (std::size_t y = 0; y < Rows; ++y) {
        if (map[y].size() != Rows) {
            std::fprintf(stderr, "make_icon: %s: row %zu is %zu pixels wide, not %zu\n", mapName, y,
                         map[y].size(), Rows);
            return std::nullopt;
        }
        for (std::size_t x = 0; x < Rows; ++x) {
            const char letter = map[y][x];
            if (letter == kTransparent) {
                // Black under a set mask bit leaves the screen as it is.
                image.indices.push_back(0);
                image.transparent.push_back(true);
                continue;
            }
            const std::optional<Ink> ink = FindInk(letter);
            if (!ink) {
                std::fprintf(stderr, "make_icon: %s: row %zu, column %zu: unknown letter '%c'\n",
                             mapName, y, x, letter);
                return std::nullopt;
            }
            image.indices.push_back(monochrome ? (ink->whiteInMonochrome ? 1 : 0)
                                               : ink->paletteIndex);
            image.transparent.push_back(false);
        }
    }
    return image;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Bytes per bitmap row: rows are padded to whole 32-bit words.
std::uint32_t RowStride(int width, int bitsPerPixel) {
    return static_cast<std::uint32_t>((width * bitsPerPixel + 31) / 32 * 4);
}

// Packs one bit field per pixel, most significant bits first, rows bottom-up as DIBs store them.
template <typename FieldOf>
void PutBitmap(std::vector<std::uint8_t>& out, int size, int bitsPerPixel, FieldOf fieldOf) {
    const std::uint32_t stride = RowStride(size, bitsPerPixel);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < size; ++x) {
            const int bit = x * bitsPerPixel;
            const int shift = 8 - bitsPerPixel - bit % 8;
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(
                fieldOf(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                        static_cast<std::size_t>(x))
                << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// The image as the icon file stores it: BITMAPINFOHEADER, palette, colour (XOR) bitmap and
// transparency (AND) mask; the header's height counts both bitmaps.
std::vector<std::uint8_t> EncodeImage(const PalettedImage& image) {
    const std::uint32_t xorSize = RowStride(image.size, image.bitsPerPixel) * image.size;
    const std::uint32_t andSize = RowStride(image.size, 1) * image.size;
    std::vector<std::uint8_t> out;
    PutU32(out, 40);
    PutU32(out, image.size);
    PutU32(out, 2 * image.size);
    PutU16(out, 1);
    PutU16(out, image.bitsPerPixel);
    PutU32(out, 0);  // uncompressed
    PutU32(out, xorSize + andSize);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(image.palette.size()));
    PutU32(out, 0);
    for (const std::uint32_t rgb : image.palette) {
        out.push_back(static_cast<std::uint8_t>(rgb));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(0);
    }
    PutBitmap(out, image.size, image.bitsPerPixel,
              [&](std::size_t pixel) { return image.indices[pixel]; });
    PutBitmap(out, image.size, 1, [&](std::size_t pixel) { return image.transparent[pixel]; });
    return out;
}

// ICONDIR, one ICONDIRENTRY per image, then the images in the same order.
std::vector<std::uint8_t> EncodeIconFile(const std::vector<PalettedImage>& images) {
    std::vector<std::vector<std::uint8_t>> encoded;
    encoded.reserve(images.size());
    for (const PalettedImage& image : images) {
        encoded.push_back(EncodeImage(image));
    }
    std::vector<std::uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 1);  // icon, not cursor
    PutU16(out, static_cast<std::uint32_t>(images.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].size));
        out.push_back(static_cast<std::uint8_t>(images[i].size));
        out.push_back(static_cast<std::uint8_t>(images[i].palette.size()));
        out.push_back(0);
        PutU16(out, 1);
        PutU16(out, images[i].bitsPerPixel);
        PutU32(out, static_cast<std::uint32_t>(encoded[i].size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(encoded[i].size());
    }
    for (const std::vector<std::uint8_t>& image : encoded) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.ico\n");
        return 2;
    }
    const std::optional<PalettedImage> monochrome32 = FromPixelMap(kWindow32, 1, "kWindow32");
    const std::optional<PalettedImage> colour32 = FromPixelMap(kWindow32, 4, "kWindow32");
    const std::optional<PalettedImage> colour16 = FromPixelMap(kWindow16, 4, "kWindow16");
    if (!monochrome32 || !colour32 || !colour16) {
        return 1;
    }
    const std::vector<std::uint8_t> file = EncodeIconFile({*monochrome32, *colour32, *colour16});

    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
