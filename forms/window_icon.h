// The program's window icon, decoded from the icon file built into the executable.  The file is
// decoded here rather than by Qt's image-format plugins so that building the icon at start-up
// loads no plugin and reads no file.
#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace forms {

// One image of an icon file, in QImage::Format_ARGB32_Premultiplied: pixels that the file's AND
// mask marks are fully transparent, all others fully opaque.
struct IconImage {
    QImage image;
    int bitsPerPixel;  // of the stored bitmap: 1, 4 or 8
};

struct IconFileResult {
    std::vector<IconImage> images;  // in file order; empty on failure
    std::string failure;            // empty on success: which image, which part, and why
};

// Reads an icon (ICO) file whose images are uncompressed palette bitmaps of 1, 4 or 8 bits per
// pixel, each followed by its AND mask.
IconFileResult ReadIconFile(std::span<const std::uint8_t> file);

// The program's icon, for QApplication::setWindowIcon: one pixmap per size in the built-in icon
// file, 16x16 and 32x32, each the image of that size with the most colours.  Needs a
// QGuiApplication.  If the built-in file cannot be read, warns with the reason and returns a null
// icon, so the windows keep the platform's default icon.
QIcon ApplicationIcon();

}  // namespace forms
