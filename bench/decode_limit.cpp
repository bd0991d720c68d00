// The decoding limit of a press: the fifteen picture-window streams decoded with plain TurboJPEG
// calls in a loop (one handle, header read, decode into BGRX, a fresh buffer per picture, as a
// window build needs).  Prints the median and the minimum of several passes in milliseconds:
//   bench_decode_limit [passes]      ->  "limit_ms=<median> min_ms=<min> passes=<n>"
#include "bench/streams.h"

#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// One pass over the fifteen streams; returns false if any fails.
bool DecodeAll(tjhandle handle) {
    for (const forms::EmbeddedPicture* picture : bench::kPressStreams) {
        int width = 0;
        int height = 0;
        int subsampling = 0;
        int colorspace = 0;
        if (tjDecompressHeader3(handle, picture->bytes, picture->byteLength, &width, &height,
                                &subsampling, &colorspace) != 0) {
            return false;
        }
        const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        const std::unique_ptr<unsigned char[]> pixels(new unsigned char[size]);
        if (tjDecompress2(handle, picture->bytes, picture->byteLength, pixels.get(), width,
                          width * 4, height, TJPF_BGRX, 0) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr) {
        std::fputs("tjInitDecompress failed\n", stderr);
        return 1;
    }
    std::vector<double> times;
    for (int pass = 0; pass < passes; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        if (!DecodeAll(handle)) {
            std::fprintf(stderr, "decoding failed: %s\n", tjGetErrorStr2(handle));
            tjDestroy(handle);
            return 1;
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    tjDestroy(handle);
    std::sort(times.begin(), times.end());
    std::printf("limit_ms=%.3f min_ms=%.3f passes=%d\n", times[times.size() / 2], times.front(),
                passes);
    return 0;
}
