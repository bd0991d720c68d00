// A small reader of JPEG marker segments for the tests: walks a stream from SOI to EOI and
// records what each segment says, so that tests can compare a stream's coding with the coding
// it should have.  It never decodes entropy-coded data; it only steps over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace jpeg_layout {

struct Component {
    int id = 0;
    int horizontal = 0;
    int vertical = 0;
    int quantTable = 0;
};

struct Scan {
    std::vector<int> componentIds;
    std::vector<int> acTables;  // AC Huffman slot of each component in the scan
    int spectralStart = 0;
    int spectralEnd = 0;
    int approximationHigh = 0;
    int approximationLow = 0;
    int restartMarkers = 0;  // RSTn markers inside the scan's entropy-coded data
    bool restartsInOrder = true;
};

struct Layout {
    bool startsWithSoi = false;
    bool endsWithEoi = false;  // the EOI marker is the stream's last two bytes
    std::string error;         // non-empty when the walk met something it could not read

    int frameMarker = 0;  // 0xC0 baseline, 0xC2 progressive
    int precision = 0;
    int width = 0;
    int height = 0;
    std::vector<Component> components;
    int restartInterval = 0;
    std::vector<Scan> scans;

    bool jfifFirst = false;  // the JFIF APP0 segment directly follows SOI
    int jfifMajor = -1;
    int jfifMinor = -1;
    int densityUnit = -1;
    int densityX = -1;
    int densityY = -1;
    int thumbnailPixels = -1;

    std::vector<int> adobeLengths;  // length fields of the APP14 "Adobe" segments
    int adobeTransform = -1;

    int iccChunks = 0;  // APP2 "ICC_PROFILE" segments
    int iccChunkNumber = 0;
    int iccChunkCount = 0;
    bool iccSizeMatches = false;  // the profile's own size field equals the chunk's data size
    std::string iccColourSpace;

    int quantisationSegments = 0;
    std::set<int> quantisationTables;
    std::set<std::pair<int, int>> huffmanSlots;  // (class: 0 DC, 1 AC; slot)
    bool huffmanDefinedBeforeUse = true;  // every slot a scan uses was defined before that scan

    int app12Segments = 0;
    int app13Segments = 0;
    int commentSegments = 0;
};

Layout Read(std::span<const std::uint8_t> stream);

}  // namespace jpeg_layout
