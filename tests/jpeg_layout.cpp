/*
 * Walks the marker segments of a JPEG stream in one forward pass and gathers what they say into a
 * single Layout. Read checks that a segment fits the stream, then hands its content, without
 * marker and length field, to a reader chosen by the marker. A reader reports trouble by setting
 * layout.error, which ends the loop; what was gathered before stays in the result. Order matters:
 * a scan's Huffman slots are checked against the tables seen so far, and entropy data is skipped
 * from the end of its scan header.
 */
#include "tests/jpeg_layout.h"

#include <string_view>

namespace jpeg_layout {
namespace {

// Big-endian: the bytes 0x01 0x90 give 400. There is no bounds check, so the caller must know that
// at + 1 lies inside the span.
int Word(std::span<const std::uint8_t> s, std::size_t at) {
    return (s[at] << 8) | s[at + 1];
}

bool HasPrefix(std::span<const std::uint8_t> content, std::string_view prefix) {
    if (content.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (content[i] != static_cast<std::uint8_t>(prefix[i])) {
            return false;
        }
    }
    return true;
}

void ReadFrame(std::span<const std::uint8_t> c, int marker, Layout& layout) {
    // Six fixed bytes, then three per component: three components need 6 + 3 * 3 = 15. The first
    // test keeps c[5] from being read out of a shorter segment.
    if (c.size() < 6 || c.size() != 6 + std::size_t{c[5]} * 3) {
        layout.error = "frame header of the wrong length";
        return;
    }
    layout.frameMarker = marker;
    layout.precision = c[0];
    layout.height = Word(c, 1);
    layout.width = Word(c, 3);
    for (std::size_t i = 0; i < c[5]; ++i) {
        const std::size_t at = 6 + i * 3;
        layout.components.push_back({c[at], c[at + 1] >> 4, c[at + 1] & 15, c[at + 2]});
    }
}

void ReadScanHeader(std::span<const std::uint8_t> c, Layout& layout) {
    // cppcheck misreads the braced conversion of c[0] as a constant and the test as always true.
    // cppcheck-suppress knownConditionTrueFalse
    if (c.empty() || c.size() != 1 + std::size_t{c[0]} * 2 + 3) {
        layout.error = "scan header of the wrong length";
        return;
    }
    Scan scan;
    // These three bytes follow the component pairs, so they are addressed from the end. The length
    // test leaves at least four bytes even with no components.
    scan.spectralStart = c[c.size() - 3];
    scan.spectralEnd = c[c.size() - 2];
    scan.approximationHigh = c[c.size() - 1] >> 4;
    scan.approximationLow = c[c.size() - 1] & 15;
    // A DC refinement scan codes raw bits; every other scan with DC uses a DC table, and every
    // scan with AC coefficients an AC table.
    const bool dcUsed = scan.spectralStart == 0 && scan.approximationHigh == 0;
    const bool acUsed = scan.spectralEnd > 0;
    for (std::size_t i = 0; i < c[0]; ++i) {
        // The pairs start at offset 1: an id, then a byte with the DC slot in its high half and
        // the AC slot in its low half.
        const int dc = c[2 + i * 2] >> 4;
        const int ac = c[2 + i * 2] & 15;
        scan.componentIds.push_back(c[1 + i * 2]);
        scan.acTables.push_back(ac);
        if ((dcUsed && !layout.huffmanSlots.contains({0, dc})) ||
            (acUsed && !layout.huffmanSlots.contains({1, ac}))) {
            // Only ever cleared, so one missing table in one scan marks the whole stream.
            layout.huffmanDefinedBeforeUse = false;
        }
    }
    layout.scans.push_back(scan);
}

void ReadApp(std::span<const std::uint8_t> c, int marker, std::size_t segmentLength,
             Layout& layout) {
    // The explicit length 5 keeps the zero byte in the prefix; a view made from the plain literal
    // would end before it.
    if (marker == 0xE0 && HasPrefix(c, std::string_view("JFIF\0", 5)) && c.size() >= 14) {
        layout.jfifMajor = c[5];
        layout.jfifMinor = c[6];
        layout.densityUnit = c[7];
        layout.densityX = Word(c, 8);
        layout.densityY = Word(c, 10);
        layout.thumbnailPixels = c[12] * c[13];
    } else if (marker == 0xEE && HasPrefix(c, "Adobe") && c.size() >= 12) {
        // The length field counts its own two bytes, so 12 bytes of content are recorded as 14.
        layout.adobeLengths.push_back(static_cast<int>(segmentLength));
        layout.adobeTransform = c[11];
    } else if (marker == 0xE2 && HasPrefix(c, std::string_view("ICC_PROFILE\0", 12)) &&
               c.size() >= 14) {
        ++layout.iccChunks;
        layout.iccChunkNumber = c[12];
        layout.iccChunkCount = c[13];
        const auto profile = c.subspan(14);
        if (profile.size() >= 20) {
            const auto declared = (std::size_t{profile[0]} << 24) |
                                  (std::size_t{profile[1]} << 16) | (std::size_t{profile[2]} << 8) |
                                  profile[3];
            // Compared with this chunk alone, so a profile split over several chunks does not
            // match.
            layout.iccSizeMatches = declared == profile.size();
            layout.iccColourSpace.assign(profile.begin() + 16, profile.begin() + 20);
        }
    } else if (marker == 0xEC) {
        ++layout.app12Segments;
    } else if (marker == 0xED) {
        ++layout.app13Segments;
    }
}

void ReadTables(std::span<const std::uint8_t> c, int marker, Layout& layout) {
    std::size_t at = 0;
    if (marker == 0xDB) {
        ++layout.quantisationSegments;
        while (at < c.size()) {
            const int precision = c[at] >> 4;
            layout.quantisationTables.insert(c[at] & 15);
            // One byte for precision and slot, then 64 values of one or two bytes. A segment of
            // 130 bytes can thus hold two 8-bit tables, yet counts as one segment.
            at += 1 + (precision == 0 ? 64 : 128);
        }
    } else {
        while (at + 17 <= c.size()) {
            layout.huffmanSlots.insert({c[at] >> 4, c[at] & 15});
            std::size_t symbols = 0;
            for (std::size_t i = 1; i <= 16; ++i) {
                // The 16 bytes after the slot byte count the codes of each length; their sum is
                // the number of symbol bytes that follow.
                symbols += c[at + i];
            }
            at += 17 + symbols;
        }
    }
    // A table that claims too much moves the offset past the end, and a leftover piece leaves it
    // short; both end up here.
    if (at != c.size()) {
        layout.error = "table segment of the wrong length";
    }
}

// Steps over entropy-coded data from `at`; returns the offset of the next marker other than a
// restart marker, and counts the restart markers on the way.
std::size_t SkipEntropyData(std::span<const std::uint8_t> s, std::size_t at, Scan& scan) {
    while (at + 1 < s.size()) {
        if (s[at] != 0xFF || s[at + 1] == 0x00) {
            ++at;
            continue;
        }
        const int marker = s[at + 1];
        if (marker >= 0xD0 && marker <= 0xD7) {
            // Restart numbers run from 0 to 7 and start again: the ninth marker, with 8 counted so
            // far, must be 0xD0.
            if (marker != 0xD0 + scan.restartMarkers % 8) {
                scan.restartsInOrder = false;
            }
            ++scan.restartMarkers;
            at += 2;
            continue;
        }
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        return at;
    }
    // No marker was found. Read then finds no room for one at this offset and reports an error.
    return s.size();
}

}  // namespace

Layout Read(std::span<const std::uint8_t> s) {
    Layout layout;
    layout.startsWithSoi = s.size() >= 2 && s[0] == 0xFF && s[1] == 0xD8;
    if (!layout.startsWithSoi) {
        layout.error = "no SOI at the start";
        return layout;
    }
    std::size_t at = 2;
    bool first = true;
    while (layout.error.empty()) {
        if (at + 2 > s.size() || s[at] != 0xFF) {
            layout.error = "no marker at offset " + std::to_string(at);
            break;
        }
        const int marker = s[at + 1];
        if (marker == 0xD9) {
            layout.endsWithEoi = at + 2 == s.size();
            if (!layout.endsWithEoi) {
                layout.error = std::to_string(s.size() - at - 2) + " bytes after EOI";
            }
            break;
        }
        if (at + 4 > s.size()) {
            layout.error = "segment header cut off";
            break;
        }
        const auto length = static_cast<std::size_t>(Word(s, at + 2));
        // The length includes its own two bytes; a value below 2 would make length - 2 wrap round
        // in the subspan call.
        if (length < 2 || at + 2 + length > s.size()) {
            layout.error = "segment runs past the end";
            break;
        }
        const auto content = s.subspan(at + 4, length - 2);
        if (first) {
            layout.jfifFirst = marker == 0xE0 && HasPrefix(content, "JFIF");
            first = false;
        }
        // Moved on before the content is read, because for a scan this is where the entropy data
        // starts.
        at += 2 + length;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            ReadFrame(content, marker, layout);
        } else if (marker == 0xDB || marker == 0xC4) {
            ReadTables(content, marker, layout);
        } else if (marker == 0xDD) {
            // A wrong length gives -1 and does not stop the walk.
            layout.restartInterval = length == 4 ? Word(content, 0) : -1;
        } else if (marker == 0xDA) {
            ReadScanHeader(content, layout);
            // A rejected header adds no scan, so back() may be used only without an error.
            if (layout.error.empty()) {
                at = SkipEntropyData(s, at, layout.scans.back());
            }
        } else if (marker == 0xFE) {
            ++layout.commentSegments;
        } else if (marker >= 0xE0 && marker <= 0xEF) {
            ReadApp(content, marker, length, layout);
        } else {
            layout.error = "unexpected marker " + std::to_string(marker);
        }
    }
    return layout;
}

}  // namespace jpeg_layout
