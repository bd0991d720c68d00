// The committed icon file, read byte by byte: its directory, the header of each bitmap, how many
// colours each image really shows, and that its generator still makes exactly this file.
#include "source_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_files::ReadBytes;
using testing_files::ReadSourceFile;
using testing_files::U16At;
using testing_files::U32At;

constexpr const char* kIconPath = "assets/icon/rossiya.ico";

// Images are square, so one size stands for both width and height.
struct ExpectedImage {
    unsigned size;
    unsigned bitsPerPixel;
};
// Listed in the file's directory order, because the tests match entry i with element i. A change
// to the images in the icon needs the same change here.
constexpr ExpectedImage kExpectedImages[] = {{32, 1}, {32, 4}, {16, 4}};

// One directory entry with its byte and 16-bit fields widened to unsigned, so that comparisons and
// messages treat them as numbers and not as characters.
struct DirectoryEntry {
    unsigned width;
    unsigned height;
    unsigned colourCount;
    unsigned planes;
    unsigned bitsPerPixel;
    std::uint32_t length;
    std::uint32_t offset;
};

DirectoryEntry EntryAt(const std::vector<std::uint8_t>& file, std::size_t index) {
    // Entries of 16 bytes follow the 6-byte directory header, so index 2 starts at byte 38. The
    // single-byte reads use at(), which throws on a file that is too short.
    const std::size_t at = 6 + 16 * index;
    return {file.at(at),         file.at(at + 1),     file.at(at + 2),     U16At(file, at + 4),
            U16At(file, at + 6), U32At(file, at + 8), U32At(file, at + 12)};
}

std::size_t Stride(unsigned width, unsigned bitsPerPixel) {
    // Rounds a row up to whole 32-bit words: 16 pixels at 4 bits are 64 bits, or 8 bytes; at 1 bit
    // they are 16 bits, padded to 4 bytes.
    return (std::size_t{width} * bitsPerPixel + 31) / 32 * 4;
}

// The distinct colours (0xRRGGBB) of the pixels that the AND mask leaves opaque, and how many
// pixels it makes transparent.
struct ShownColours {
    // Being a set, it counts palette entries that hold the same colour once.
    std::set<std::uint32_t> colours;
    int transparentPixels = 0;
};

// Finds the parts from the bitmap's own header, but takes size and depth from the directory entry;
// the two must agree for the result to mean anything, which the first test checks.
ShownColours ColoursOf(const std::vector<std::uint8_t>& file, const DirectoryEntry& entry) {
    const std::size_t header = entry.offset;
    // Zero in the header's colours-used field stands for a full palette, 2 entries at 1 bit or 16
    // at 4 bits.
    const std::size_t paletteSize =
        U32At(file, header + 32) != 0 ? U32At(file, header + 32) : 1U << entry.bitsPerPixel;
    const std::size_t palette = header + U32At(file, header);
    const std::size_t colourBitmap = palette + 4 * paletteSize;
    const std::size_t colourStride = Stride(entry.width, entry.bitsPerPixel);
    const std::size_t mask = colourBitmap + colourStride * entry.height;
    const std::size_t maskStride = Stride(entry.width, 1);
    ShownColours shown;
    // Rows are visited in stored order, bottom row first, without turning them round: the totals
    // do not depend on the order, and mask and colour bitmap use the same row number.
    for (std::size_t row = 0; row < entry.height; ++row) {
        for (std::size_t x = 0; x < entry.width; ++x) {
            // The leftmost pixel is the top bit of its byte, so x = 10 is bit 5 of byte 1. A set
            // bit hides the pixel, and the colour stored beneath it is not counted.
            if ((file.at(mask + row * maskStride + x / 8) >> (7 - x % 8) & 1) != 0) {
                ++shown.transparentPixels;
                continue;
            }
            const std::size_t bit = x * entry.bitsPerPixel;
            // At 4 bits, x = 3 begins at bit 12: byte 1, shift 0, mask 15, which is the low half
            // of that byte.
            const unsigned index = file.at(colourBitmap + row * colourStride + bit / 8) >>
                                       (8 - entry.bitsPerPixel - bit % 8) &
                                   ((1U << entry.bitsPerPixel) - 1);
            // cppcheck takes `palette` for a variable assigned twice; it is a const set once.
            // cppcheck-suppress redundantAssignment
            const std::size_t rgb = palette + std::size_t{4} * index;
            // The palette stores blue first, so the bytes are put together in reverse to give
            // 0xRRGGBB.
            shown.colours.insert(std::uint32_t{file.at(rgb + 2)} << 16 |
                                 std::uint32_t{file.at(rgb + 1)} << 8 | file.at(rgb));
        }
    }
    return shown;
}

TEST(IconFile, HoldsThreeImagesOfTheStatedSizesAndDepths) {
    const std::vector<std::uint8_t> file = ReadSourceFile(kIconPath);
    ASSERT_GE(file.size(), 6U) << kIconPath << " is too short for an icon directory";
    EXPECT_EQ(U16At(file, 0), 0U) << kIconPath << ": reserved field of the icon directory";
    EXPECT_EQ(U16At(file, 2), 1U) << kIconPath << ": resource type (1: icon)";
    // Stops the test on a mismatch, since the loop below reads one entry for each expected image.
    ASSERT_EQ(U16At(file, 4), std::size(kExpectedImages)) << kIconPath << ": image count";

    // Tracks where the next image must begin. It starts at 54, after the directory, and moves to
    // 358, 1102 and 1398 as images of 304, 744 and 296 bytes are passed.
    std::size_t nextFreeByte = 6 + 16 * std::size(kExpectedImages);
    for (std::size_t i = 0; i < std::size(kExpectedImages); ++i) {
        const ExpectedImage& expected = kExpectedImages[i];
        const DirectoryEntry entry = EntryAt(file, i);
        const std::string where = std::string(kIconPath) + ", image " + std::to_string(i + 1);
        EXPECT_EQ(entry.width, expected.size) << where << ": directory width";
        EXPECT_EQ(entry.height, expected.size) << where << ": directory height";
        EXPECT_EQ(entry.colourCount, 1U << expected.bitsPerPixel) << where << ": colour count";
        EXPECT_EQ(entry.planes, 1U) << where << ": directory planes";
        EXPECT_EQ(entry.bitsPerPixel, expected.bitsPerPixel) << where << ": directory bit count";
        EXPECT_EQ(entry.offset, nextFreeByte) << where << ": images follow each other";
        // Stops here if the range is wrong, because the header reads below rely on it.
        ASSERT_LE(std::size_t{entry.offset} + entry.length, file.size())
            << where << " runs past the end of the file";
        nextFreeByte = entry.offset + entry.length;

        // BITMAPINFOHEADER; the height counts the colour bitmap and the AND mask.
        const std::size_t header = entry.offset;
        EXPECT_EQ(U32At(file, header), 40U) << where << ": bitmap header size";
        EXPECT_EQ(U32At(file, header + 4), expected.size) << where << ": bitmap width";
        EXPECT_EQ(U32At(file, header + 8), 2 * expected.size) << where << ": bitmap height";
        EXPECT_EQ(U16At(file, header + 12), 1U) << where << ": bitmap planes";
        EXPECT_EQ(U16At(file, header + 14), expected.bitsPerPixel) << where << ": bits per pixel";
        EXPECT_EQ(U32At(file, header + 16), 0U) << where << ": compression (0: none)";

        const std::size_t paletteBytes = 4 * (std::size_t{1} << expected.bitsPerPixel);
        const std::size_t bitmapBytes =
            Stride(expected.size, expected.bitsPerPixel) * expected.size;
        const std::size_t maskBytes = Stride(expected.size, 1) * expected.size;
        // For 32x32 at 1 bit this is 40 + 8 + 128 + 128 = 304 bytes.
        EXPECT_EQ(entry.length, 40 + paletteBytes + bitmapBytes + maskBytes)
            << where << ": header, palette, bitmap and AND mask fill the image exactly";
    }
    // Together with the offset check in the loop, this rules out gaps, overlaps and trailing
    // bytes.
    EXPECT_EQ(nextFreeByte, file.size()) << kIconPath << ": bytes after the last image";
}

TEST(IconFile, TwoColourImageShowsTwoColoursAndSixteenColourImagesMore) {
    const std::vector<std::uint8_t> file = ReadSourceFile(kIconPath);
    ASSERT_EQ(U16At(file, 4), std::size(kExpectedImages)) << kIconPath << ": image count";
    for (std::size_t i = 0; i < std::size(kExpectedImages); ++i) {
        const DirectoryEntry entry = EntryAt(file, i);
        const ShownColours shown = ColoursOf(file, entry);
        const std::string where = std::string(kIconPath) + ", image " + std::to_string(i + 1) +
                                  " (" + std::to_string(entry.bitsPerPixel) + " bpp)";
        if (kExpectedImages[i].bitsPerPixel == 1) {
            EXPECT_EQ(shown.colours.size(), 2U) << where << ": distinct colours shown";
        } else {
            // Catches an image stored with 4 bits per pixel that still shows no more than two
            // colours.
            EXPECT_GT(shown.colours.size(), 2U) << where << ": distinct colours shown";
        }
        EXPECT_GT(shown.transparentPixels, 0) << where << ": the AND mask hides no pixel";
        // The limit is half of the pixels: 512 for a 32x32 image, 128 for a 16x16 one.
        EXPECT_LT(shown.transparentPixels, static_cast<int>(entry.width * entry.height / 2))
            << where << ": the AND mask hides most of the window";
    }
}

TEST(IconGenerator, MakesExactlyTheCommittedFile) {
    const std::filesystem::path output =
        std::filesystem::path(ROSSIYA_TEST_OUTPUT_DIR) / "rossiya.ico";
    std::filesystem::create_directories(output.parent_path());
    // Removes the output of an earlier run, so that a generator which writes nothing cannot pass
    // on an old file.
    std::filesystem::remove(output);
    // ROSSIYA_MAKE_ICON must expand to a string literal, as it is joined to its neighbours at
    // compile time. The single quotes keep paths with spaces whole in the shell.
    const std::string command = "'" ROSSIYA_MAKE_ICON "' '" + output.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "running " << command;
    // Compared inside EXPECT_TRUE, so a mismatch prints the advice below and not the contents of
    // both files.
    EXPECT_TRUE(ReadBytes(output) == ReadSourceFile(kIconPath))
        << output << " differs from " << kIconPath
        << ": rerun make_icon as the README says and commit the result";
}

}  // namespace
