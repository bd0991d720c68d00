/*
 * Turns an RGB raster into a JPEG stream in memory through libjpeg, with scan layout, Huffman
 * slots and metadata segments chosen by a Coding. EncodeJpeg sets the parameters, starts the
 * compression, writes the extra markers, feeds the rows and finishes, an order that libjpeg
 * demands. The segment helpers build marker contents only; the library adds marker and length.
 * Compressor owns the library state and the output buffer for the length of one call. Joining the
 * quantisation tables is an edit of the finished bytes.
 */
#include "tools/pictures/encoder.h"

#include <jpeglib.h>
#include <lcms2.h>
#include <cstdio>  // jpeglib.h needs FILE

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace pictures {
namespace {

// libjpeg requires error_exit not to return, and its default handler ends the process; throwing
// lets the caller report the error.
[[noreturn]] void ThrowJpegError(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    throw std::runtime_error(std::string("JPEG encoder: ") + message);
}

// Not copyable, because info.err points at this object's own errors and the destructor frees
// buffer.
struct Compressor {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor() {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = ThrowJpegError;
        jpeg_create_compress(&info);
        // The library allocates the output with malloc and stores the final buffer and size in
        // jpeg_finish_compress, so neither may be read before that.
        jpeg_mem_dest(&info, &buffer, &size);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

// The sRGB profile that lcms2 builds, with its creation date fixed so that every run writes the
// same bytes (lcms2 stamps the current time into the header).
std::vector<std::uint8_t> SrgbProfile() {
    const std::unique_ptr<void, decltype(&cmsCloseProfile)> profile(cmsCreate_sRGBProfile(),
                                                                    cmsCloseProfile);
    cmsUInt32Number size = 0;
    // With a null buffer the call only reports the size needed; the second call fills the vector.
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size)) {
        throw std::runtime_error("lcms2 could not make the sRGB profile");
    }
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) {
        throw std::runtime_error("lcms2 could not write the sRGB profile");
    }
    // dateTimeNumber at offset 24: 2024-01-01 00:00:00.
    constexpr std::array<std::uint8_t, 12> kDate{0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    std::copy(kDate.begin(), kDate.end(), bytes.begin() + 24);
    return bytes;
}

// Transform 1 (YCbCr); content past the twelve defined bytes is zero padding.
std::vector<std::uint8_t> AdobeSegment(int lengthField) {
    std::vector<std::uint8_t> content{'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 1};
    // The length field counts its own two bytes: 14 leaves exactly the twelve defined bytes, 38
    // adds 24 zeros. A value below 14 would cut into the defined bytes.
    content.resize(static_cast<std::size_t>(lengthField - 2), 0);
    return content;
}

// A Ducky segment as image editors write it: the quality tag, then the caption as a comment tag.
std::vector<std::uint8_t> App12Segment(const std::string& caption, int quality) {
    std::vector<std::uint8_t> content{'D', 'u', 'c', 'k', 'y', 0, 1, 0, 4, 0, 0, 0};
    content.push_back(static_cast<std::uint8_t>(quality));
    // The tag's length covers a four-byte character count plus the text: a 27-byte caption gives
    // 31, then 27. Only the low byte of each is filled in, so a caption may have at most 251
    // bytes.
    content.insert(content.end(), {0, 2, 0, static_cast<std::uint8_t>(caption.size() + 4), 0, 0, 0,
                                   static_cast<std::uint8_t>(caption.size())});
    content.insert(content.end(), caption.begin(), caption.end());
    content.insert(content.end(), {0, 0});
    return content;
}

// A Photoshop resource block holding an IPTC caption (dataset 2:120).
std::vector<std::uint8_t> App13Segment(const std::string& caption) {
    const std::string signature = "Photoshop 3.0";
    std::vector<std::uint8_t> content(signature.begin(), signature.end());
    content.push_back(0);
    std::vector<std::uint8_t> iptc{0x1C, 2, 120, 0, static_cast<std::uint8_t>(caption.size())};
    iptc.insert(iptc.end(), caption.begin(), caption.end());
    // The resource data must have an even length: a 20-byte caption makes 25 bytes with its
    // five-byte header, padded to 26.
    if (iptc.size() % 2 != 0) {
        iptc.push_back(0);
    }
    content.insert(content.end(), {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0,
                                   static_cast<std::uint8_t>(iptc.size())});
    content.insert(content.end(), iptc.begin(), iptc.end());
    return content;
}

// Returns an empty list for Sequential, which leaves libjpeg to its single default scan. In the
// other scripts each AC scan carries one component, as progressive JPEG demands, while DC scans
// interleave all three.
std::vector<jpeg_scan_info> ScanInfo(ScanScript script) {
    auto component = [](int c, int ss, int se, int ah, int al) {
        return jpeg_scan_info{1, {c, 0, 0, 0}, ss, se, ah, al};
    };
    auto allDc = [](int ah, int al) { return jpeg_scan_info{3, {0, 1, 2, 0}, 0, 0, ah, al}; };
    std::vector<jpeg_scan_info> scans;
    switch (script) {
        case ScanScript::Sequential:
            break;
        case ScanScript::SpectralSelection:
            scans.push_back(allDc(0, 0));
            for (int c = 0; c < 3; ++c) {
                scans.push_back(component(c, 1, 5, 0, 0));
                scans.push_back(component(c, 6, 63, 0, 0));
            }
            break;
        case ScanScript::AcRefinement:
            scans.push_back(allDc(0, 0));
            for (int c = 0; c < 3; ++c) {
                scans.push_back(component(c, 1, 5, 0, 1));
                scans.push_back(component(c, 6, 63, 0, 1));
            }
            for (int c = 0; c < 3; ++c) {
                scans.push_back(component(c, 1, 63, 1, 0));
            }
            break;
        // al is the number of low bits still held back, and a refinement's ah must equal the al of
        // the pass before it. An AC coefficient of 13 (binary 1101) is sent as 3, refined to 6,
        // then to 13; DC takes two passes.
        case ScanScript::FullRefinement:
            scans.push_back(allDc(0, 1));
            for (int c = 0; c < 3; ++c) {
                scans.push_back(component(c, 1, 5, 0, 2));
                scans.push_back(component(c, 6, 63, 0, 2));
            }
            for (int c = 0; c < 3; ++c) {
                scans.push_back(component(c, 1, 63, 2, 1));
            }
            scans.push_back(allDc(1, 0));
            for (int c = 0; c < 3; ++c) {
                scans.push_back(component(c, 1, 63, 1, 0));
            }
            break;
    }
    return scans;
}

// Big-endian, counting its own two bytes but not the marker; the four header bytes from at must
// lie inside s.
std::size_t SegmentLength(const std::vector<std::uint8_t>& s, std::size_t at) {
    return (std::size_t{s[at + 2]} << 8) | s[at + 3];
}

// The library writes one DQT segment per table; joins two neighbouring ones into one segment.
void JoinQuantisationSegments(std::vector<std::uint8_t>& stream) {
    // Starts past the two-byte SOI and stops at SOS, after which entropy-coded data carry no
    // lengths to hop by.
    std::size_t at = 2;
    while (at + 4 <= stream.size() && stream[at] == 0xFF && stream[at + 1] != 0xDA) {
        const std::size_t length = SegmentLength(stream, at);
        const std::size_t next = at + 2 + length;
        if (stream[at + 1] == 0xDB && next + 4 <= stream.size() && stream[next] == 0xFF &&
            stream[next + 1] == 0xDB) {
            // The second length field goes away, hence the 2: segments of 67 and 67 become one of
            // 132. The four bytes erased are the second marker and its length.
            const std::size_t joined = length + SegmentLength(stream, next) - 2;
            stream[at + 2] = static_cast<std::uint8_t>(joined >> 8);
            stream[at + 3] = static_cast<std::uint8_t>(joined & 0xFF);
            const auto header = stream.begin() + static_cast<std::ptrdiff_t>(next);
            stream.erase(header, header + 4);
            return;
        }
        at = next;
    }
    throw std::runtime_error("no two neighbouring DQT segments to join");
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Raster& raster, const Coding& coding, int quality) {
    Compressor c;
    jpeg_compress_struct& info = c.info;
    info.image_width = static_cast<JDIMENSION>(raster.width);
    info.image_height = static_cast<JDIMENSION>(raster.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space and overwrites most other parameters, so the settings below must follow
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    // Also builds the tables for AC slots 2 and 3, for which the defaults supply none.
    info.optimize_coding = TRUE;

    // Chroma factors stay at their default of 1, so 2 here halves chroma in both directions.
    const int luma = coding.sampling == Sampling::Half420 ? 2 : 1;
    info.comp_info[0].h_samp_factor = luma;
    info.comp_info[0].v_samp_factor = luma;
    for (int i = 0; i < 3; ++i) {
        info.comp_info[i].ac_tbl_no = coding.acTableSlots[static_cast<std::size_t>(i)];
    }
    if (coding.restartEachMcuRow) {
        const unsigned mcuWidth = 8U * static_cast<unsigned>(luma);
        // Rounds up to count a partial MCU at the right edge: 301 pixels in 4:2:0 give (301 + 15)
        // / 16 = 19.
        info.restart_interval = (info.image_width + mcuWidth - 1) / mcuWidth;
    }
    // info keeps only a pointer to the scans, so this vector must live until jpeg_finish_compress.
    // The script alone decides whether the stream is progressive.
    const std::vector<jpeg_scan_info> scans = ScanInfo(coding.scans);
    if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }

    info.write_JFIF_header = TRUE;
    info.JFIF_major_version = 1;
    info.JFIF_minor_version = static_cast<UINT8>(coding.jfifMinorVersion);
    info.density_unit = coding.density.unit;
    info.X_density = coding.density.x;
    info.Y_density = coding.density.y;
    info.write_Adobe_marker = FALSE;  // written below, at the length we want

    jpeg_start_compress(&info, TRUE);
    // Usable only between jpeg_start_compress, which puts out SOI and the JFIF header, and the
    // first scanline.
    auto writeMarker = [&](int marker, const std::vector<std::uint8_t>& content) {
        jpeg_write_marker(&info, marker, content.data(), static_cast<unsigned>(content.size()));
    };
    if (coding.adobeLength > 0) {
        writeMarker(JPEG_APP0 + 14, AdobeSegment(coding.adobeLength));
    }
    if (coding.srgbProfile) {
        const std::vector<std::uint8_t> profile = SrgbProfile();
        jpeg_write_icc_profile(&info, profile.data(), static_cast<unsigned>(profile.size()));
    }
    if (coding.app12) {
        writeMarker(JPEG_APP0 + 12, App12Segment(coding.caption, quality));
    }
    if (coding.app13) {
        writeMarker(JPEG_APP0 + 13, App13Segment(coding.caption));
    }
    if (!coding.comment.empty()) {
        writeMarker(JPEG_COM, {coding.comment.begin(), coding.comment.end()});
    }

    const auto stride = static_cast<std::size_t>(raster.width) * 3;
    while (info.next_scanline < info.image_height) {
        // The library does not write through the row pointer; its API is just not const.
        auto* row = const_cast<JSAMPLE*>(raster.rgb.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);

    // Copied out because Compressor frees the buffer on return.
    std::vector<std::uint8_t> stream(c.buffer, c.buffer + c.size);
    if (coding.oneQuantisationSegment) {
        JoinQuantisationSegments(stream);
    }
    return stream;
}

}  // namespace pictures
