// The decoder's pixel limit: a stream whose frame header claims more than kMaxDecodedPixels
// fails with a status that says so, before the picture or any of the decoder's buffers is
// allocated; a header at the limit gets through to the decoder, which then fails on the missing
// data without a crash.  The streams are made here with the encoder and their frame headers
// rewritten (up to 65500, the most the decoder reads at all), baseline and progressive (whose
// decoder buffers the whole coefficient array).
//
// In the sanitizer build the test runs with an allocation size cap (ASan's
// max_allocation_size_mb), so an allocation sized by an unchecked header aborts it.
#include "forms/picture_decoder.h"

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A small grey-gradient picture, encoded as a 4:2:0 JPEG stream.
std::vector<std::uint8_t> EncodeStream(bool progressive) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth * kHeight * 3));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i * 7 % 251);
    }
    tjhandle handle = tjInitCompress();
    EXPECT_NE(handle, nullptr);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
    const int result = tjCompress2(handle, pixels.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg,
                                   &size, TJSAMP_420, 90, flags);
    EXPECT_EQ(result, 0) << "encoding the test picture: " << tjGetErrorStr2(handle);
    std::vector<std::uint8_t> stream(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return stream;
}

// Rewrites the width and height of the stream's frame header (SOF0 or SOF2).
void SetFrameSize(std::vector<std::uint8_t>& stream, std::uint16_t width, std::uint16_t height) {
    for (std::size_t at = 2; at + 9 < stream.size();) {
        ASSERT_EQ(stream[at], 0xFF) << "marker expected at byte " << at;
        const std::uint8_t marker = stream[at + 1];
        if (marker == 0xC0 || marker == 0xC2) {
            stream[at + 5] = static_cast<std::uint8_t>(height >> 8);
            stream[at + 6] = static_cast<std::uint8_t>(height & 0xFF);
            stream[at + 7] = static_cast<std::uint8_t>(width >> 8);
            stream[at + 8] = static_cast<std::uint8_t>(width & 0xFF);
            return;
        }
        at += 2 + ((std::size_t{stream[at + 2]} << 8) | stream[at + 3]);
    }
    FAIL() << "the stream has no SOF0 or SOF2 frame header";
}

struct Claim {
    std::uint16_t width;
    std::uint16_t height;
};

class DecoderLimit : public testing::TestWithParam<bool> {};

TEST_P(DecoderLimit, TheEncodedStreamDecodes) {
    const forms::DecodeResult result = forms::DecodePicture(EncodeStream(GetParam()));
    ASSERT_FALSE(result.picture.isNull()) << result.failure;
    EXPECT_EQ(result.picture.image().size(), QSize(64, 48));
}

TEST_P(DecoderLimit, HeadersOverTheLimitFailBeforeDecoding) {
    static_assert(forms::kMaxDecodedPixels == 4096ULL * 4096ULL,
                  "the claims below sit just over a limit of 4096 x 4096 pixels");
    const Claim claims[] = {{65500, 65500}, {4097, 4096}, {4096, 4097}, {65500, 257}, {257, 65500}};
    for (const Claim& claim : claims) {
        std::vector<std::uint8_t> stream = EncodeStream(GetParam());
        ASSERT_NO_FATAL_FAILURE(SetFrameSize(stream, claim.width, claim.height));
        const forms::DecodeResult result = forms::DecodePicture(stream);
        const std::string size = std::to_string(claim.width) + " x " + std::to_string(claim.height);
        EXPECT_TRUE(result.picture.isNull()) << size << " decoded";
        EXPECT_EQ(result.failure, "reading the JPEG header: the frame header claims " + size +
                                      " pixels, more than the limit of 16777216")
            << size;
        EXPECT_EQ(forms::DecodedPicture::liveCount(), 0) << size;
    }
}

TEST_P(DecoderLimit, HeadersAtTheLimitReachTheDecoderAndFailThere) {
    const Claim claims[] = {{4096, 4096}, {65500, 256}, {256, 65500}};
    for (const Claim& claim : claims) {
        std::vector<std::uint8_t> stream = EncodeStream(GetParam());
        ASSERT_NO_FATAL_FAILURE(SetFrameSize(stream, claim.width, claim.height));
        const forms::DecodeResult result = forms::DecodePicture(stream);
        const std::string size = std::to_string(claim.width) + " x " + std::to_string(claim.height);
        EXPECT_TRUE(result.picture.isNull()) << size << " decoded from 64 x 48 pixels of data";
        EXPECT_EQ(result.failure.rfind("decoding the JPEG stream: ", 0), 0U)
            << size << ": " << result.failure;
        EXPECT_EQ(forms::DecodedPicture::liveCount(), 0) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(BaselineAndProgressive, DecoderLimit, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Progressive" : "Baseline";
                         });

}  // namespace
