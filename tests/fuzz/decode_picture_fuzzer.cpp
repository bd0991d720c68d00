// libFuzzer target for forms::DecodePicture: any byte string goes in; what comes out is either a
// picture within the pixel limit, in the format the windows draw, or a failure that says what
// went wrong.  A crash, a hang, a sanitizer finding or an allocation beyond the fuzzer's bounds
// is a finding.
#include "forms/picture_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "decode_picture_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        const forms::DecodeResult result =
            forms::DecodePicture(std::span<const std::uint8_t>(data, size));
        if (result.picture.isNull()) {
            if (result.failure.empty()) {
                Fail("a failed decode said nothing about why");
            }
            if (forms::DecodedPicture::liveCount() != 0) {
                Fail("a failed decode left a picture counted as live");
            }
        } else {
            const QImage& image = result.picture.image();
            if (!result.failure.empty()) {
                Fail("a successful decode carries a failure text");
            }
            if (image.format() != QImage::Format_RGB32) {
                Fail("the decoded picture is not in Format_RGB32");
            }
            const auto pixels = static_cast<std::uint64_t>(image.width()) *
                                static_cast<std::uint64_t>(image.height());
            if (image.width() <= 0 || image.height() <= 0 || pixels > forms::kMaxDecodedPixels) {
                Fail("the decoded picture's size is outside the pixel limit");
            }
            if (forms::DecodedPicture::liveCount() != 1) {
                Fail("the decoded picture is not counted as live");
            }
        }
    }
    if (forms::DecodedPicture::liveCount() != 0) {
        Fail("a decoded picture outlived its result");
    }
    return 0;
}
