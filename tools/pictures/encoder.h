// Encodes a raster as a JFIF stream with an exact coding: frame type, sampling, restart
// interval, scan script, Huffman table slots and the marker segments around the frame.
#pragma once

#include "tools/pictures/scenes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

enum class Frame { Baseline, Progressive };
enum class Sampling { Full444, Half420 };

// Scan scripts of the progressive streams, by what they refine.
enum class ScanScript {
    Sequential,         // baseline: one interleaved scan
    SpectralSelection,  // 7: DC of all components, then AC 1-5 and 6-63 per component
    AcRefinement,       // 10: as above with AC one bit short, then one AC refinement each
    FullRefinement,     // 14: DC and AC two bits short, one DC and two AC refinements each
};

// The JFIF density: unit 0 is an aspect ratio only, unit 1 dots per inch.
struct Density {
    std::uint8_t unit;
    std::uint16_t x;
    std::uint16_t y;
};

struct Coding {
    Frame frame;
    Sampling sampling;
    ScanScript scans;
    bool restartEachMcuRow;
    std::array<int, 3> acTableSlots;  // AC Huffman slot of Y, Cb, Cr
    int jfifMinorVersion;             // 1.00, 1.01 or 1.02
    Density density;
    int adobeLength;  // length field of the APP14 segment (14 or more), 0 for none
    bool srgbProfile;
    bool oneQuantisationSegment;  // both tables in one DQT segment instead of one each
    bool app12;
    bool app13;
    std::string comment;  // a COM segment unless empty
    std::string caption;  // the picture's caption in APP12 / APP13
};

// Throws std::runtime_error when the JPEG library reports an error.
std::vector<std::uint8_t> EncodeJpeg(const Raster& raster, const Coding& coding, int quality);

}  // namespace pictures
