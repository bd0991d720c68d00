// Every built-in photograph has exactly the coding its window needs from the decoder: the
// marker segments of each embedded stream are read and compared with one table of expectations.
#include "embedded_pictures.h"
#include "tests/jpeg_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The part of a scan header that makes up a scan script; ScansOf cuts the scans that were read
// down to this form for the comparison.
struct ExpectedScan {
    std::vector<int> componentIds;
    int spectralStart;
    int spectralEnd;
    int approximationHigh;
    int approximationLow;

    // Lets EXPECT_EQ compare whole vectors of scans, so a missing, extra or reordered scan fails
    // as well as a wrong value.
    bool operator==(const ExpectedScan&) const = default;
};

// One scan carries all three components with coefficients 0 to 63 at full precision.
const std::vector<ExpectedScan> kSequential{{{1, 2, 3}, 0, 63, 0, 0}};

// DC of all three components, then AC 1-5 and 6-63 of each, at full precision.
const std::vector<ExpectedScan> kSpectralSelection{
    {{1, 2, 3}, 0, 0, 0, 0}, {{1}, 1, 5, 0, 0}, {{1}, 6, 63, 0, 0}, {{2}, 1, 5, 0, 0},
    {{2}, 6, 63, 0, 0},      {{3}, 1, 5, 0, 0}, {{3}, 6, 63, 0, 0},
};

// As above with AC one bit short, then one AC refinement scan per component.
const std::vector<ExpectedScan> kAcRefinement{
    {{1, 2, 3}, 0, 0, 0, 0}, {{1}, 1, 5, 0, 1},  {{1}, 6, 63, 0, 1}, {{2}, 1, 5, 0, 1},
    {{2}, 6, 63, 0, 1},      {{3}, 1, 5, 0, 1},  {{3}, 6, 63, 0, 1}, {{1}, 1, 63, 1, 0},
    {{2}, 1, 63, 1, 0},      {{3}, 1, 63, 1, 0},
};

// DC one bit short and AC two bits short; one DC and two AC refinement scans per component.
const std::vector<ExpectedScan> kFullRefinement{
    {{1, 2, 3}, 0, 0, 0, 1}, {{1}, 1, 5, 0, 2},  {{1}, 6, 63, 0, 2},      {{2}, 1, 5, 0, 2},
    {{2}, 6, 63, 0, 2},      {{3}, 1, 5, 0, 2},  {{3}, 6, 63, 0, 2},      {{1}, 1, 63, 2, 1},
    {{2}, 1, 63, 2, 1},      {{3}, 1, 63, 2, 1}, {{1, 2, 3}, 0, 0, 1, 0}, {{1}, 1, 63, 1, 0},
    {{2}, 1, 63, 1, 0},      {{3}, 1, 63, 1, 0},
};

using Slots = std::set<std::pair<int, int>>;  // (0 DC / 1 AC, slot)
// The first number is the table class, the second the slot: two DC and two AC tables here.
const Slots kSlots01{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
const Slots kSlotsAc2{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}};
// AC slot 1 is absent on purpose of the comparison: the sets must match exactly, so a table
// defined there would fail the test.
const Slots kSlotsAc23{{0, 0}, {0, 1}, {1, 0}, {1, 2}, {1, 3}};

constexpr int kSof0 = 0xC0;
constexpr int kSof2 = 0xC2;
constexpr int kDpi = 1;
// With unit 0 the densities give only a ratio, so 1 by 1 in the table stands for square pixels
// without a physical size.
constexpr int kAspectOnly = 0;

// One row of the table. The picture, scans and slots are references to objects at namespace scope,
// so the copies that GoogleTest makes of a row stay valid for the whole run.
struct Expected {
    const char* name;
    const forms::EmbeddedPicture& picture;
    int frameMarker;
    int width;
    int height;
    // Used for both directions of the first component, and it also sets the MCU size: 8 pixels for
    // 1, 16 for 2.
    int lumaSampling;  // 1: 4:4:4, 2: 4:2:0
    // Counted in MCUs; 0 means that no restart markers may occur.
    int restartInterval;
    const std::vector<ExpectedScan>& scans;
    const Slots& huffmanSlots;
    // The value of the segment's length field, which includes the field's own two bytes.
    int adobeLength;  // 0: no APP14
    bool srgb;
    int jfifMinor;
    int densityUnit;
    int density;
    int quantisationSegments;
    bool app12;
    bool app13;
    bool comment;
};

// Makes a failing parameter print as its name instead of a dump of its bytes.
void PrintTo(const Expected& expected, std::ostream* out) {
    *out << expected.name;
}

// clang-format off
// name, stream, frame, width, height, luma sampling, restart interval, scans, Huffman slots,
// APP14 length, sRGB, JFIF 1.0x, density unit, density, DQT segments, APP12, APP13, COM
const Expected kExpected[] = {
    {"Frm1",   pictures::Frm1,   kSof0, 400, 300, 1, 50, kSequential,        kSlots01,   14, true,  1, kDpi,        72, 1, false, false, false},
    {"Form1",  pictures::Form1,  kSof0, 600, 409, 1, 75, kSequential,        kSlots01,   14, true,  2, kDpi,       120, 2, false, false, false},
    {"Form2",  pictures::Form2,  kSof0, 400, 300, 1, 50, kSequential,        kSlots01,   33, true,  1, kDpi,        72, 1, true,  false, false},
    {"Form3",  pictures::Form3,  kSof0, 456, 523, 1,  0, kSequential,        kSlots01,    0, false, 0, kDpi,       200, 2, false, false, true},
    {"Form4",  pictures::Form4,  kSof0, 301, 400, 2, 19, kSequential,        kSlots01,   38, true,  2, kDpi,        72, 1, false, true,  false},
    {"Form5",  pictures::Form5,  kSof0, 400, 300, 2,  0, kSequential,        kSlots01,    0, false, 1, kAspectOnly,  1, 2, false, false, true},
    {"Form6",  pictures::Form6,  kSof2, 400, 300, 1,  0, kSpectralSelection, kSlotsAc2,  14, true,  1, kDpi,        72, 1, false, false, false},
    {"Form7",  pictures::Form7,  kSof0, 400, 300, 2,  0, kSequential,        kSlots01,    0, false, 0, kAspectOnly,  1, 2, false, false, true},
    {"Form8",  pictures::Form8,  kSof0, 400, 300, 1, 50, kSequential,        kSlots01,   14, true,  1, kDpi,        72, 2, false, false, false},
    {"Form9",  pictures::Form9,  kSof0, 400, 300, 1, 50, kSequential,        kSlots01,   33, true,  2, kDpi,        72, 1, true,  false, false},
    {"Form10", pictures::Form10, kSof0, 400, 300, 1, 50, kSequential,        kSlots01,   14, true,  1, kDpi,        72, 2, false, false, false},
    {"Form11", pictures::Form11, kSof0, 400, 300, 1, 50, kSequential,        kSlots01,   38, true,  1, kDpi,        72, 1, false, true,  false},
    {"Form12", pictures::Form12, kSof2, 400, 300, 1,  0, kSpectralSelection, kSlotsAc2,  14, true,  2, kDpi,        72, 2, false, false, true},
    {"Form13", pictures::Form13, kSof2, 400, 300, 1,  0, kSpectralSelection, kSlotsAc2,  14, true,  1, kDpi,        72, 1, false, false, false},
    {"Form14", pictures::Form14, kSof2, 431, 616, 2,  0, kAcRefinement,      kSlotsAc23, 38, true,  2, kAspectOnly,  1, 2, false, true,  false},
    {"Form15", pictures::Form15, kSof2, 400, 300, 1,  0, kFullRefinement,    kSlotsAc23, 14, true,  1, kDpi,        72, 1, false, false, false},
};
// clang-format on

std::vector<ExpectedScan> ScansOf(const jpeg_layout::Layout& layout) {
    // Keeps stream order, which is part of the script: a refinement scan has to come after the
    // scan it refines. Restart markers are left out here and checked by themselves.
    std::vector<ExpectedScan> scans;
    for (const auto& scan : layout.scans) {
        scans.push_back({scan.componentIds, scan.spectralStart, scan.spectralEnd,
                         scan.approximationHigh, scan.approximationLow});
    }
    return scans;
}

class PictureMarkers : public testing::TestWithParam<Expected> {};

TEST_P(PictureMarkers, StreamHasItsCoding) {
    const Expected& e = GetParam();
    const auto layout = jpeg_layout::Read(e.picture.stream());
    const std::string name = e.name;

    // The walk stops at its first error and leaves later fields at their defaults, so going on
    // would only add misleading failures.
    ASSERT_EQ(layout.error, "") << name;
    EXPECT_TRUE(layout.startsWithSoi) << name;
    EXPECT_TRUE(layout.endsWithEoi) << name << ": EOI must be the last two bytes";

    EXPECT_EQ(layout.frameMarker, e.frameMarker) << name;
    EXPECT_EQ(layout.precision, 8) << name;
    EXPECT_EQ(layout.width, e.width) << name;
    EXPECT_EQ(layout.height, e.height) << name;
    // The size stored beside the stream has to agree with the frame header as well, not just with
    // the table.
    EXPECT_EQ(e.picture.pixelWidth, e.width) << name;
    EXPECT_EQ(e.picture.pixelHeight, e.height) << name;
    // Stops the test on another count, since the loop below indexes three components.
    ASSERT_EQ(layout.components.size(), 3U) << name;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& component = layout.components[i];
        // Only the first component may be sampled more densely; the two others stay at 1 by 1.
        // With 2 for luma that gives 4:2:0, with 1 it gives 4:4:4.
        const int sampling = i == 0 ? e.lumaSampling : 1;
        EXPECT_EQ(component.id, static_cast<int>(i) + 1) << name;
        EXPECT_EQ(component.horizontal, sampling) << name << " component " << component.id;
        EXPECT_EQ(component.vertical, sampling) << name << " component " << component.id;
        // Luma uses quantisation table 0, and both chroma components share table 1.
        EXPECT_EQ(component.quantTable, i == 0 ? 0 : 1) << name << " component " << component.id;
    }

    EXPECT_EQ(ScansOf(layout), e.scans) << name << ": scan script";
    EXPECT_EQ(layout.restartInterval, e.restartInterval) << name;
    if (e.restartInterval > 0 && layout.scans.size() == 1) {
        // One restart interval per MCU row: a marker between every two rows.
        const int mcuSize = 8 * e.lumaSampling;
        // Rounds up, as a partly filled row still counts. Form4 is 301 by 400 with 16-pixel MCUs:
        // 415 / 16 gives 25 rows and so 24 markers, and 316 / 16 gives the interval of 19.
        const int rows = (e.height + mcuSize - 1) / mcuSize;
        // No marker follows the last row, because the scan ends there.
        EXPECT_EQ(layout.scans[0].restartMarkers, rows - 1) << name;
        EXPECT_TRUE(layout.scans[0].restartsInOrder) << name;
        EXPECT_EQ(e.restartInterval, (e.width + mcuSize - 1) / mcuSize) << name;
    } else {
        for (const auto& scan : layout.scans) {
            // Reached by the streams without an interval, and by any with several scans, where the
            // row count above would not apply.
            EXPECT_EQ(scan.restartMarkers, 0) << name;
        }
    }
    // Filled from the whole stream, so this alone does not show that a table came in time; the
    // next check does.
    EXPECT_EQ(layout.huffmanSlots, e.huffmanSlots) << name;
    EXPECT_TRUE(layout.huffmanDefinedBeforeUse) << name;
    // The ids do not depend on how the tables are packed: one segment with both tables and two
    // segments with one each give the same set.
    EXPECT_EQ(layout.quantisationTables, (std::set<int>{0, 1})) << name;
    EXPECT_EQ(layout.quantisationSegments, e.quantisationSegments) << name;

    EXPECT_TRUE(layout.jfifFirst) << name << ": JFIF APP0 must follow SOI";
    EXPECT_EQ(layout.jfifMajor, 1) << name;
    EXPECT_EQ(layout.jfifMinor, e.jfifMinor) << name;
    EXPECT_EQ(layout.densityUnit, e.densityUnit) << name;
    EXPECT_EQ(layout.densityX, e.density) << name;
    EXPECT_EQ(layout.densityY, e.density) << name << ": pixels must be square";
    // Zero shows that a JFIF segment was read and has no thumbnail; without such a segment the
    // value would be -1.
    EXPECT_EQ(layout.thumbnailPixels, 0) << name;

    if (e.adobeLength > 0) {
        // A vector of one element, so a second Adobe segment fails even if it has the right
        // length.
        EXPECT_EQ(layout.adobeLengths, std::vector<int>{e.adobeLength}) << name;
        // Transform 1 declares YCbCr data, in keeping with the three components checked above.
        EXPECT_EQ(layout.adobeTransform, 1) << name;
    } else {
        EXPECT_TRUE(layout.adobeLengths.empty()) << name;
    }
    if (e.srgb) {
        // Exactly one chunk, and it must call itself number 1 of 1.
        EXPECT_EQ(layout.iccChunks, 1) << name;
        EXPECT_EQ(layout.iccChunkNumber, 1) << name;
        EXPECT_EQ(layout.iccChunkCount, 1) << name;
        EXPECT_TRUE(layout.iccSizeMatches) << name << ": the profile must be whole in one chunk";
        // The colour space field of an ICC profile is four characters wide, so RGB is padded with
        // a space.
        EXPECT_EQ(layout.iccColourSpace, "RGB ") << name;
    } else {
        EXPECT_EQ(layout.iccChunks, 0) << name;
    }
    // The counts are compared exactly, so a repeated segment fails just as a missing one does.
    EXPECT_EQ(layout.app12Segments, e.app12 ? 1 : 0) << name;
    EXPECT_EQ(layout.app13Segments, e.app13 ? 1 : 0) << name;
    EXPECT_EQ(layout.commentSegments, e.comment ? 1 : 0) << name;
}

// Turns each row into a test of its own, named after the picture, so one bad stream does not hide
// the results of the others.
INSTANTIATE_TEST_SUITE_P(AllPictures, PictureMarkers, testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

// The decoder must meet every variant somewhere in the set: all three JFIF versions, all three
// APP14 lengths, both DQT layouts, and each of the segments it passes over.  Read from the
// streams themselves, not from the table above.
TEST(PictureMarkers, SetCoversEveryVariant) {
    std::set<int> jfifMinors;
    std::set<int> adobeLengths;
    std::set<int> quantisationLayouts;
    int withApp12 = 0;
    int withApp13 = 0;
    int withComment = 0;
    for (const Expected& e : kExpected) {
        const auto layout = jpeg_layout::Read(e.picture.stream());
        jfifMinors.insert(layout.jfifMinor);
        // A stream without an Adobe segment adds nothing, so the 0 that marks it in the table does
        // not turn up in this set.
        adobeLengths.insert(layout.adobeLengths.begin(), layout.adobeLengths.end());
        quantisationLayouts.insert(layout.quantisationSegments);
        withApp12 += layout.app12Segments > 0 ? 1 : 0;
        withApp13 += layout.app13Segments > 0 ? 1 : 0;
        withComment += layout.commentSegments > 0 ? 1 : 0;
    }
    // Equality works both ways: a lost variant fails, and so does a new one that is not listed,
    // such as the -1 left by a stream without a JFIF segment.
    EXPECT_EQ(jfifMinors, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(adobeLengths, (std::set<int>{14, 33, 38}));
    EXPECT_EQ(quantisationLayouts, (std::set<int>{1, 2}));
    // For the segments that are passed over, one stream with each kind is enough.
    EXPECT_GT(withApp12, 0);
    EXPECT_GT(withApp13, 0);
    EXPECT_GT(withComment, 0);
}

}  // namespace
