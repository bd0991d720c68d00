/*
 * Decodes an ICO file held in memory into QImages and builds the program's QIcon from them.
 * ReadIconFile checks the directory, then hands each entry's byte range to ReadImage, which reads
 * the bitmap header, works out where palette, colour bitmap and mask lie, and fills in the pixels.
 * Sizes are checked before the bytes they describe are read, because the small reading helpers do
 * no bounds checks themselves. A failure inside an image travels up as text, gets the image's
 * position put in front, and discards the images already decoded. ApplicationIcon turns a failure
 * into a warning and a null icon.
 */
#include "forms/window_icon.h"

#include "embedded_icon.h"

#include <QPixmap>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace forms {
namespace {

constexpr std::size_t kDirectorySize = 6;
// Of these 16 bytes ReadIconFile uses the width, the height, the length at 8 and the offset at 12;
// the depth comes from the bitmap's own header.
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER

std::uint32_t U16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Little-endian, so bytes 28 00 (hex) give 40. The result is 32 bits wide so that U32At can
    // shift it left by 16 without losing bits.
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

std::int32_t S32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Keeps the sign of header fields: a height stored as FFFFFFE0 (hex) reads as -32 and so fails
    // the height comparison in ReadImage.
    return static_cast<std::int32_t>(U32At(bytes, at));
}

// Bytes per bitmap row: DIB rows are padded to whole 32-bit words.
std::size_t RowStride(int width, int bitsPerPixel) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// The palette index (or mask bit) of pixel `x` in a row whose fields pack most significant first.
unsigned FieldAt(const std::uint8_t* row, int x, int bitsPerPixel) {
    const int bit = x * bitsPerPixel;
    // At 4 bits per pixel, x = 2 starts at bit 8 and takes the high half of byte 1 (shift 4); x =
    // 3 starts at bit 12 and takes the low half (shift 0). Depths of 1, 4 and 8 divide a byte
    // evenly, so a field never straddles two bytes.
    const int shift = 8 - bitsPerPixel - bit % 8;
    return (row[bit / 8] >> shift) & ((1U << bitsPerPixel) - 1);
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Decodes one directory entry's bitmap: header, palette, colour (XOR) bitmap, AND mask; both
// bitmaps are stored bottom row first.
IconImage ReadImage(std::span<const std::uint8_t> data, int width, int height,
                    std::string& failure) {
    // Tested before the header, since the PNG signature would otherwise be read as a huge header
    // size and reported as that.
    if (data.size() >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
        failure = "the image is PNG-compressed; only palette bitmaps are read";
        return {};
    }
    if (data.size() < kInfoHeaderSize) {
        failure = "the bitmap header needs " + std::to_string(kInfoHeaderSize) +
                  " bytes, the image has " + std::to_string(data.size());
        return {};
    }
    const std::uint32_t headerSize = U32At(data, 0);
    const std::int32_t bitmapWidth = S32At(data, 4);
    const std::int32_t bitmapHeight = S32At(data, 8);
    const std::uint32_t planes = U16At(data, 12);
    const auto bitsPerPixel = static_cast<int>(U16At(data, 14));
    const std::uint32_t compression = U32At(data, 16);
    const std::uint32_t coloursUsed = U32At(data, 32);
    // A header longer than 40 bytes is accepted, because the palette is located by this size. The
    // upper bound keeps the offsets computed from it small.
    if (headerSize < kInfoHeaderSize || headerSize > data.size()) {
        failure = "the bitmap header claims " + std::to_string(headerSize) +
                  " bytes; it needs at least " + std::to_string(kInfoHeaderSize) +
                  " and the image has " + std::to_string(data.size());
        return {};
    }
    // The header's height counts the colour bitmap and the AND mask together.
    if (bitmapWidth != width || bitmapHeight != 2 * height) {
        failure = "the bitmap header says " + std::to_string(bitmapWidth) + "x" +
                  std::to_string(bitmapHeight) + ", not " + SizeText(width, 2 * height) +
                  " as the directory entry implies";
        return {};
    }
    if (planes != 1 || compression != 0) {
        failure = "the bitmap has " + std::to_string(planes) + " planes and compression " +
                  std::to_string(compression) + "; only one plane, uncompressed, is read";
        return {};
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) {
        failure = "the bitmap has " + std::to_string(bitsPerPixel) +
                  " bits per pixel; only 1, 4 and 8 are read";
        return {};
    }
    const std::uint32_t paletteCapacity = 1U << bitsPerPixel;
    // Zero colours used means a full palette: 2, 16 or 256 entries for 1, 4 or 8 bits.
    const std::uint32_t paletteSize = coloursUsed == 0 ? paletteCapacity : coloursUsed;
    if (paletteSize > paletteCapacity) {
        failure = "the palette claims " + std::to_string(paletteSize) + " colours; " +
                  std::to_string(bitsPerPixel) + " bits per pixel address " +
                  std::to_string(paletteCapacity);
        return {};
    }
    const std::size_t colourStride = RowStride(width, bitsPerPixel);
    const std::size_t maskStride = RowStride(width, 1);
    const std::size_t paletteAt = headerSize;
    // The parts follow each other without gaps. For 16x16 at 4 bits with a 40-byte header and 16
    // colours, the palette is at 40, the bitmap at 104 (8 bytes a row), the mask at 232 (4 bytes a
    // row) and the end at 296.
    const std::size_t colourAt = paletteAt + 4 * std::size_t{paletteSize};
    const std::size_t maskAt = colourAt + colourStride * static_cast<std::size_t>(height);
    const std::size_t end = maskAt + maskStride * static_cast<std::size_t>(height);
    // This one check covers the row reads in the pixel loop; bytes left over after the mask are
    // accepted.
    if (end > data.size()) {
        failure = "header, palette, bitmap and mask need " + std::to_string(end) +
                  " bytes, the image has " + std::to_string(data.size());
        return {};
    }

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        failure = "no memory for a " + SizeText(width, height) + " image";
        return {};
    }
    for (int y = 0; y < height; ++y) {
        // Row 0 of the image is the last one stored, in the colour bitmap and the mask alike.
        const auto storedRow = static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t* colourRow = data.data() + colourAt + storedRow * colourStride;
        const std::uint8_t* maskRow = data.data() + maskAt + storedRow * maskStride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask is tested first, so a hidden pixel's palette index is neither looked up nor
            // able to fail the image.
            if (FieldAt(maskRow, x, 1) != 0) {
                line[x] = 0;
                continue;
            }
            const unsigned index = FieldAt(colourRow, x, bitsPerPixel);
            // A palette may be shorter than the depth allows: with 10 colours at 4 bits, index 12
            // would take bitmap bytes for a colour.
            if (index >= paletteSize) {
                failure = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                          ") uses colour " + std::to_string(index) + " of a palette of " +
                          std::to_string(paletteSize);
                return {};
            }
            // Palette entries are stored blue, green, red, reserved.
            const std::size_t entry = paletteAt + 4 * std::size_t{index};
            // qRgb sets alpha to 255, and at full opacity premultiplied and plain colour values
            // are the same.
            line[x] = qRgb(data[entry + 2], data[entry + 1], data[entry]);
        }
    }
    return {image, bitsPerPixel};
}

}  // namespace

IconFileResult ReadIconFile(std::span<const std::uint8_t> file) {
    if (file.size() < kDirectorySize) {
        return {{},
                "the icon directory needs " + std::to_string(kDirectorySize) +
                    " bytes, the file has " + std::to_string(file.size())};
    }
    if (U16At(file, 0) != 0 || U16At(file, 2) != 1) {
        return {{},
                "not an icon file: the directory starts " + std::to_string(U16At(file, 0)) + ", " +
                    std::to_string(U16At(file, 2)) + " instead of 0, 1"};
    }
    const std::size_t count = U16At(file, 4);
    if (count == 0) {
        return {{}, "the icon directory lists no image"};
    }
    // The count is at most 65535, so this sum stays near one million and cannot overflow.
    const std::size_t directoryEnd = kDirectorySize + count * kDirectoryEntrySize;
    if (directoryEnd > file.size()) {
        return {{},
                "the icon directory of " + std::to_string(count) + " entries needs " +
                    std::to_string(directoryEnd) + " bytes, the file has " +
                    std::to_string(file.size())};
    }

    IconFileResult result;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entryAt = kDirectorySize + i * kDirectoryEntrySize;
        // A stored width or height of 0 means 256.
        const int width = file[entryAt] == 0 ? 256 : file[entryAt];
        const int height = file[entryAt + 1] == 0 ? 256 : file[entryAt + 1];
        // Both are held in 64 bits so that their sum cannot wrap: offset FFFFFFF0 plus length 20
        // (hex) would be 10 in 32 bits and pass the check below.
        const std::uint64_t length = U32At(file, entryAt + 8);
        const std::uint64_t offset = U32At(file, entryAt + 12);
        const std::string where = "image " + std::to_string(i + 1) + " of " +
                                  std::to_string(count) + " (" + SizeText(width, height) + "): ";
        if (offset + length > file.size()) {
            return {{},
                    where + "its " + std::to_string(length) + " bytes at offset " +
                        std::to_string(offset) + " run past the end of the file (" +
                        std::to_string(file.size()) + " bytes)"};
        }
        std::string failure;
        IconImage image = ReadImage(file.subspan(offset, length), width, height, failure);
        // ReadImage reports success by leaving the text empty. One bad image fails the whole file,
        // and the images in result are dropped.
        if (!failure.empty()) {
            return {{}, where + failure};
        }
        result.images.push_back(std::move(image));
    }
    return result;
}

QIcon ApplicationIcon() {
    const IconFileResult file = ReadIconFile(icon::kIconFile);
    if (!file.failure.empty()) {
        qWarning("forms::ApplicationIcon: cannot read the built-in icon file: %s",
                 file.failure.c_str());
        return {};
    }
    // One image per size: the two-colour image is for monochrome displays, and a QIcon holding
    // two pixmaps of one size would show whichever it finds first.
    std::vector<const IconImage*> chosen;
    // The pointers in chosen point into file.images, which stays unchanged until the function
    // returns.
    for (const IconImage& image : file.images) {
        const auto sameSize = std::find_if(chosen.begin(), chosen.end(), [&](const IconImage* c) {
            return c->image.size() == image.image.size();
        });
        // A deeper image replaces the shallower one in its place, and at equal depth the earlier
        // stays. From 32x32 at 1 bit, 32x32 at 4 bits and 16x16 at 4 bits, the second and third
        // remain.
        if (sameSize == chosen.end()) {
            chosen.push_back(&image);
        } else if ((*sameSize)->bitsPerPixel < image.bitsPerPixel) {
            *sameSize = &image;
        }
    }
    QIcon icon;
    for (const IconImage* image : chosen) {
        icon.addPixmap(QPixmap::fromImage(image->image));
    }
    return icon;
}

}  // namespace forms
