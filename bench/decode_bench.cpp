// forms::DecodePicture against plain TurboJPEG calls, on all sixteen built-in streams, in one
// process.  Run with repetitions and random interleaving; bench/run takes the median of the
// per-repetition ratios.
#include "bench/streams.h"
#include "forms/picture_decoder.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <memory>

namespace {

void BM_DecodePicture(benchmark::State& state) {
    for (auto _ : state) {
        for (const forms::EmbeddedPicture* picture : bench::kAllStreams) {
            forms::DecodeResult result = forms::DecodePicture(picture->stream());
            if (result.picture.isNull()) {
                state.SkipWithError(result.failure.c_str());
                return;
            }
            benchmark::DoNotOptimize(result.picture.image().constBits());
        }
    }
}

// Header read and decode into a fresh BGRX buffer per picture, nothing else.
bool PlainDecode(tjhandle handle, const forms::EmbeddedPicture& picture) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle, picture.bytes, picture.byteLength, &width, &height,
                            &subsampling, &colorspace) != 0) {
        return false;
    }
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const std::unique_ptr<unsigned char[]> pixels(new unsigned char[size]);
    const bool ok = tjDecompress2(handle, picture.bytes, picture.byteLength, pixels.get(), width,
                                  width * 4, height, TJPF_BGRX, TJFLAG_STOPONWARNING) == 0;
    benchmark::DoNotOptimize(pixels.get());
    return ok;
}

// The plain loop: one handle for all sixteen streams.
void BM_PlainTurboJpeg(benchmark::State& state) {
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        for (const forms::EmbeddedPicture* picture : bench::kAllStreams) {
            if (!PlainDecode(handle, *picture)) {
                state.SkipWithError("decoding failed");
                break;
            }
        }
    }
    tjDestroy(handle);
}

// For reference: the plain loop with a fresh handle per picture.
void BM_PlainTurboJpegFreshHandle(benchmark::State& state) {
    for (auto _ : state) {
        for (const forms::EmbeddedPicture* picture : bench::kAllStreams) {
            tjhandle handle = tjInitDecompress();
            const bool ok = PlainDecode(handle, *picture);
            tjDestroy(handle);
            if (!ok) {
                state.SkipWithError("decoding failed");
                break;
            }
        }
    }
}

BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTurboJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTurboJpegFreshHandle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
