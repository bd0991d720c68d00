// Every built-in photograph decodes to its size and to the pixels the generator painted, and
// damaged copies of a real stream fail cleanly instead of yielding a half-decoded picture.
#include "embedded_pictures.h"
#include "forms/picture_decoder.h"
#include "tools/pictures/scenes.h"

#include <gtest/gtest.h>

#include <QColor>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Holds a reference, so copies of a Named still point to the same embedded picture, which must
// outlive them.
struct Named {
    const char* name;
    const forms::EmbeddedPicture& picture;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the raw bytes of the parameter.
void PrintTo(const Named& named, std::ostream* out) {
    *out << named.name;
}

// The damage tests below pick entries 0, 7 and 15 by index, so the order matters: Frm1 is 0 and
// FormN is N.
const Named kPictures[] = {
    {"Frm1", pictures::Frm1},     {"Form1", pictures::Form1},   {"Form2", pictures::Form2},
    {"Form3", pictures::Form3},   {"Form4", pictures::Form4},   {"Form5", pictures::Form5},
    {"Form6", pictures::Form6},   {"Form7", pictures::Form7},   {"Form8", pictures::Form8},
    {"Form9", pictures::Form9},   {"Form10", pictures::Form10}, {"Form11", pictures::Form11},
    {"Form12", pictures::Form12}, {"Form13", pictures::Form13}, {"Form14", pictures::Form14},
    {"Form15", pictures::Form15},
};

// Mean of each channel (R, G, B) and the PSNR of the decoded picture against the raster.
struct Comparison {
    std::array<double, 3> decodedMean{};
    std::array<double, 3> rasterMean{};
    double psnr = 0;
};

// Walks the raster's width and height, so the decoded image must be at least that large, and its
// lines must hold 32-bit QRgb pixels. Callers check or rely on this; nothing is tested here.
Comparison Compare(const QImage& decoded, const pictures::Raster& raster) {
    Comparison result;
    double squaredError = 0;
    const double count = static_cast<double>(raster.width) * raster.height;
    for (int y = 0; y < raster.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        for (int x = 0; x < raster.width; ++x) {
            const std::array<int, 3> got{qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            // The raster is packed, three bytes a pixel with no padding between rows: at width
            // 400, pixel x = 2 of row y = 1 starts at (400 + 2) * 3 = 1206.
            const std::size_t at = (static_cast<std::size_t>(y) * raster.width + x) * 3;
            for (std::size_t c = 0; c < 3; ++c) {
                const int want = raster.rgb[at + c];
                // Each sample is divided by the pixel count as it is added, so the sums are
                // already means when the loops end.
                result.decodedMean[c] += got[c] / count;
                result.rasterMean[c] += want / count;
                squaredError += static_cast<double>((got[c] - want) * (got[c] - want));
            }
        }
    }
    const double mse = squaredError / (count * 3);
    // A mean squared error of about 65 gives 30 dB, as 65025 / 65.025 is 1000. The floor of 1e-9
    // avoids a division by zero for identical pictures, which score about 138 dB.
    result.psnr = 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
    return result;
}

class BuiltInPicture : public testing::TestWithParam<Named> {};

TEST_P(BuiltInPicture, DecodesToTheGeneratorsPixels) {
    const Named& p = GetParam();
    const forms::DecodeResult result = forms::DecodePicture(p.picture.stream());
    ASSERT_EQ(result.failure, "") << p.name;
    const QImage& image = result.picture.image();
    // The size checks must stop the test, because Compare would read outside a smaller image.
    ASSERT_EQ(image.width(), p.picture.pixelWidth) << p.name;
    ASSERT_EQ(image.height(), p.picture.pixelHeight) << p.name;

    const pictures::Raster raster =
        pictures::RenderScene(p.name, p.picture.pixelWidth, p.picture.pixelHeight);
    const Comparison c = Compare(image, raster);
    // Colour conversion, channel order or chroma upsampling faults cost far more than this.
    EXPECT_GE(c.psnr, 30.0) << p.name;
    RecordProperty("psnr", std::to_string(c.psnr));
    for (std::size_t channel = 0; channel < 3; ++channel) {
        // The means catch an even colour shift that PSNR lets through: 3 levels too bright in
        // every channel is an error of 9, still about 38.6 dB, but it misses the 1.5 allowed here.
        EXPECT_NEAR(c.decodedMean[channel], c.rasterMean[channel], 1.5) << p.name << " channel "
                                                                        << "RGB"[channel];
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(AllPictures, BuiltInPicture, testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// The same bounds as in DecodesToTheGeneratorsPixels, but as a plain bool so that a test can also
// expect a miss. Change both places together, or the swapped-channel test no longer speaks for the
// real bounds.
bool MatchesRaster(const Comparison& c) {
    bool meansClose = true;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        meansClose = meansClose && std::abs(c.decodedMean[channel] - c.rasterMean[channel]) <= 1.5;
    }
    return c.psnr >= 30.0 && meansClose;
}

// The bounds above are tight enough to see a decoder that hands out red and blue swapped.
TEST(BuiltInPicture, SwappedChannelsMissTheBounds) {
    for (const Named& p : kPictures) {
        const forms::DecodeResult result = forms::DecodePicture(p.picture.stream());
        ASSERT_EQ(result.failure, "") << p.name;
        const QImage swapped = result.picture.image().rgbSwapped();
        const auto raster =
            pictures::RenderScene(p.name, p.picture.pixelWidth, p.picture.pixelHeight);
        // The unswapped picture has to pass first; only then does the miss below come from the
        // swap and not from a bad decode.
        EXPECT_TRUE(MatchesRaster(Compare(result.picture.image(), raster))) << p.name;
        EXPECT_FALSE(MatchesRaster(Compare(swapped, raster))) << p.name;
    }
}

std::vector<std::uint8_t> Copy(const forms::EmbeddedPicture& picture) {
    const auto s = picture.stream();
    return {s.begin(), s.end()};
}

// A clean failure takes both halves: a message that is not empty and a null picture.
void ExpectCleanFailure(const std::vector<std::uint8_t>& stream, const std::string& what) {
    const forms::DecodeResult result = forms::DecodePicture(stream);
    EXPECT_NE(result.failure, "") << what;
    EXPECT_TRUE(result.picture.isNull()) << what;
}

// Offsets of the segments and entropy data of a stream, found with the tests' marker reader.
struct Landmarks {
    std::size_t frameHeader;  // offset of the SOF marker
    std::size_t firstScan;    // offset of the first SOS marker
    std::size_t huffman;      // offset of the first DHT marker
    std::size_t restart;      // offset of a restart marker half way through the data
};

// Goes byte by byte and keeps the first hit of each kind. Zero means not found, which no hit can
// give because the search starts at offset 2, after SOI.
Landmarks Find(const std::vector<std::uint8_t>& s) {
    Landmarks l{0, 0, 0, 0};
    std::vector<std::size_t> restarts;
    for (std::size_t at = 2; at + 1 < s.size(); ++at) {
        if (s[at] != 0xFF) {
            continue;
        }
        const int marker = s[at + 1];
        if ((marker == 0xC0 || marker == 0xC2) && l.frameHeader == 0) {
            l.frameHeader = at;
        } else if (marker == 0xC4 && l.huffman == 0) {
            l.huffman = at;
        } else if (marker == 0xDA && l.firstScan == 0) {
            // Restart markers count only once this is set, so such byte pairs in the segments
            // before the first scan are ignored.
            l.firstScan = at;
        } else if (marker >= 0xD0 && marker <= 0xD7 && l.firstScan != 0) {
            restarts.push_back(at);
        }
    }
    if (!restarts.empty()) {
        l.restart = restarts[restarts.size() / 2];
    }
    return l;
}

TEST(DamagedPicture, TruncatedCopiesFail) {
    for (const Named& p : {kPictures[0], kPictures[15]}) {  // baseline with restarts, progressive
        const auto whole = Copy(p.picture);
        const Landmarks l = Find(whole);
        ASSERT_NE(l.firstScan, 0U) << p.name;
        // The cuts run from an empty stream to one that lacks only the last byte of EOI. 11 ends
        // right after the JFIF identifier, frameHeader + 5 between precision and height, and
        // firstScan + 20 six bytes into the entropy data, as the header of a three-component scan
        // takes 14 bytes with its marker.
        const std::size_t cuts[] = {0,
                                    2,
                                    11,
                                    l.frameHeader + 5,
                                    l.firstScan,
                                    l.firstScan + 20,
                                    whole.size() / 2,
                                    whole.size() - 300,
                                    whole.size() - 2,
                                    whole.size() - 1};
        for (std::size_t cut : cuts) {
            const std::vector<std::uint8_t> head(whole.begin(),
                                                 whole.begin() + static_cast<std::ptrdiff_t>(cut));
            ExpectCleanFailure(head, std::string(p.name) + " cut to " + std::to_string(cut));
        }
    }
}

TEST(DamagedPicture, ZeroedRangesFail) {
    const auto whole = Copy(pictures::Frm1);
    const Landmarks l = Find(whole);
    // With no restart marker, l.restart - 30 below would wrap round to a huge offset.
    ASSERT_NE(l.restart, 0U);
    struct Range {
        const char* what;
        std::size_t from;
        std::size_t length;
    };
    // 19 and 14 bytes cover the whole frame and scan header of three components, markers included:
    // 2 + 8 + 3 * 3 and 2 + 6 + 3 * 2.
    const Range ranges[] = {
        {"the start of image", 0, 2},
        {"the frame header", l.frameHeader, 19},
        {"the first Huffman table", l.huffman, 40},
        {"the scan header", l.firstScan, 14},
        {"entropy data across a restart marker", l.restart - 30, 64},
        {"the end of image", whole.size() - 2, 2},
    };
    for (const Range& r : ranges) {
        auto damaged = whole;
        // The stream keeps its length, so the decoder cannot fail merely because data ran out.
        std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(r.from), r.length, 0);
        ExpectCleanFailure(damaged, std::string("Frm1 with zeroed ") + r.what);
    }
}

TEST(DamagedPicture, FlippedHeaderBitsFail) {
    const auto whole = Copy(pictures::Form15);
    const Landmarks l = Find(whole);
    struct Flip {
        const char* what;
        std::size_t at;
        std::uint8_t mask;
    };
    // Offsets count from the 0xFF of the marker. The flips turn 3 components into 2, a frame
    // length of 17 into 21 and component id 1 into 9, and add 2 to the table class, which may only
    // be 0 or 1.
    const Flip flips[] = {
        {"SOI marker", 1, 0x01},                       // D8 -> D9: no start of image
        {"frame precision", l.frameHeader + 4, 0x01},  // 8 -> 9 bits
        {"frame component count", l.frameHeader + 9, 0x01},
        {"frame length", l.frameHeader + 3, 0x04},
        {"scan marker", l.firstScan + 1, 0x01},  // SOS -> DQT with a scan's bytes
        {"scan component selector", l.firstScan + 5, 0x08},
        {"Huffman table class", l.huffman + 4, 0x20},
    };
    for (const Flip& f : flips) {
        auto damaged = whole;
        damaged[f.at] ^= f.mask;
        ExpectCleanFailure(damaged, std::string("Form15 with a flipped bit in the ") + f.what);
    }
}

// A flip inside entropy data may decode as other valid codes; the decoder must then either fail
// cleanly or give a picture of the right size, and never crash.
TEST(DamagedPicture, FlippedEntropyBitsNeverCrash) {
    // By the table in picture_markers_test.cpp these are a baseline stream with restarts, a
    // baseline stream without them and a progressive one.
    for (const Named& p : {kPictures[0], kPictures[7], kPictures[15]}) {
        const auto whole = Copy(p.picture);
        const Landmarks l = Find(whole);
        for (int step = 1; step < 12; ++step) {
            auto damaged = whole;
            // Spreads eleven positions evenly from past the first scan header to short of EOI.
            // With 1224 bytes from the first scan to the end, they lie 100 bytes apart.
            const std::size_t at = l.firstScan + 20 + (whole.size() - l.firstScan - 24) * step / 12;
            // The bit changes with the step too: step 7 flips bit 7, step 8 bit 0.
            damaged[at] ^= static_cast<std::uint8_t>(1U << (step % 8));
            const forms::DecodeResult result = forms::DecodePicture(damaged);
            const std::string what = std::string(p.name) + " flipped at " + std::to_string(at);
            if (result.failure.empty()) {
                EXPECT_EQ(result.picture.image().width(), p.picture.pixelWidth) << what;
                EXPECT_EQ(result.picture.image().height(), p.picture.pixelHeight) << what;
            } else {
                EXPECT_TRUE(result.picture.isNull()) << what;
            }
        }
    }
}

TEST(DamagedPicture, HugeFrameFailsNamingTheLimit) {
    auto stream = Copy(pictures::Frm1);
    const std::size_t sof = Find(stream).frameHeader;
    for (std::size_t at : {sof + 5, sof + 7}) {  // height, width: 60000 each
        // 0xEA60 is 60000. Height and width sit at 5 and 7 bytes from the marker, after marker,
        // length and precision.
        stream[at] = 0xEA;
        stream[at + 1] = 0x60;
    }
    const forms::DecodeResult result = forms::DecodePicture(stream);
    EXPECT_TRUE(result.picture.isNull());
    EXPECT_NE(result.failure.find("60000 x 60000"), std::string::npos) << result.failure;
    // The message must name the limit as well as the size, and the limit comes from the decoder's
    // own constant, so raising it needs no change here.
    EXPECT_NE(result.failure.find(std::to_string(forms::kMaxDecodedPixels)), std::string::npos)
        << result.failure;
}

}  // namespace
