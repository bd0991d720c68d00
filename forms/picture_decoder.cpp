#include "forms/picture_decoder.h"

#include <turbojpeg.h>

#include <memory>
#include <utility>

namespace forms {
namespace {

int gLivePictures = 0;

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using DecompressHandle = std::unique_ptr<void, HandleDeleter>;

std::string Failure(const char* step, void* handle) {
    return std::string(step) + ": " + tjGetErrorStr2(handle);
}

}  // namespace

DecodedPicture::DecodedPicture(QImage image) : image_(std::move(image)) {
    if (!image_.isNull()) {
        ++gLivePictures;
    }
}

DecodedPicture::DecodedPicture(DecodedPicture&& other) noexcept
    : image_(std::exchange(other.image_, QImage())) {}

DecodedPicture& DecodedPicture::operator=(DecodedPicture&& other) noexcept {
    if (this != &other) {
        if (!image_.isNull()) {
            --gLivePictures;
        }
        image_ = std::exchange(other.image_, QImage());
    }
    return *this;
}

DecodedPicture::~DecodedPicture() {
    if (!image_.isNull()) {
        --gLivePictures;
    }
}

DecodedPicture DecodedPicture::scaled(QSize size) const {
    return DecodedPicture(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int DecodedPicture::liveCount() {
    return gLivePictures;
}

DecodeResult DecodePicture(std::span<const std::uint8_t> stream) {
    if (stream.empty()) {
        return {{}, "reading the JPEG header: the stream is empty"};
    }
    // A fresh handle per picture: a failed header read can leave a handle unusable.
    const DecompressHandle handle(tjInitDecompress());
    if (!handle) {
        return {{}, Failure("creating the JPEG decoder", nullptr)};
    }
    const auto* bytes = stream.data();
    const auto length = static_cast<unsigned long>(stream.size());

    // The header read can succeed without filling the size for a stream cut before its frame
    // header, so the size starts at zero and is checked.
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, length, &width, &height, &subsampling,
                            &colorspace) != 0) {
        return {{}, Failure("reading the JPEG header", handle.get())};
    }
    if (width <= 0 || height <= 0) {
        return {{}, "reading the JPEG header: the stream has no frame header"};
    }
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
        kMaxDecodedPixels) {
        return {{},
                "reading the JPEG header: the frame header claims " + std::to_string(width) +
                    " x " + std::to_string(height) + " pixels, more than the limit of " +
                    std::to_string(kMaxDecodedPixels)};
    }

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {{},
                "allocating the decoded picture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels failed"};
    }
    // TJPF_BGRX is QImage::Format_RGB32's byte order on little-endian machines, and the decoder
    // fills the X byte with 0xFF, as the format wants.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TJPF_BGRX matches Format_RGB32 only here");
    if (tjDecompress2(handle.get(), bytes, length, image.bits(), width,
                      static_cast<int>(image.bytesPerLine()), height, TJPF_BGRX,
                      TJFLAG_STOPONWARNING) != 0) {
        return {{}, Failure("decoding the JPEG stream", handle.get())};
    }
    return {DecodedPicture(std::move(image)), {}};
}

}  // namespace forms
