// Decoding the built-in photographs: one JPEG stream in memory in, one picture out, or a failure
// that says what went wrong.  Decoding is strict: a stream that is truncated, corrupt or makes
// the decoder warn fails as a whole; it never yields a half-grey picture.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <span>
#include <string>

namespace forms {

// Streams whose frame header claims more pixels than this fail before anything is allocated.
// The largest built-in picture has 431 x 616 = 265,496 pixels; 16 Mpx (64 MiB decoded) leaves
// room for any photograph a window could show.
inline constexpr std::uint64_t kMaxDecodedPixels = 4096ULL * 4096ULL;

// A decoded photograph in the pixel format that Qt draws without conversion
// (QImage::Format_RGB32, bytes B, G, R, 0xFF).  It is counted while it holds pixels, so that
// tests can see that closing a window frees its photograph.
class DecodedPicture {
  public:
    DecodedPicture() = default;
    explicit DecodedPicture(QImage image);
    DecodedPicture(DecodedPicture&& other) noexcept;
    DecodedPicture& operator=(DecodedPicture&& other) noexcept;
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;
    ~DecodedPicture();

    const QImage& image() const { return image_; }
    bool isNull() const { return image_.isNull(); }

    // How many device pixels one picture pixel covers when the picture is drawn.
    void setDevicePixelRatio(qreal ratio) { image_.setDevicePixelRatio(ratio); }

    // The same picture scaled to `size` (device pixels) with a smooth filter, aspect ratio not
    // kept.
    DecodedPicture scaled(QSize size) const;

    // How many decoded pictures hold pixels right now.
    static int liveCount();

  private:
    QImage image_;
};

struct DecodeResult {
    DecodedPicture picture;  // null on failure
    std::string failure;     // empty on success: which step failed and why
};

DecodeResult DecodePicture(std::span<const std::uint8_t> stream);

}  // namespace forms
