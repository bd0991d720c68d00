// The sixteen built-in photographs as synthetic scenes: terrain, sky, water, vegetation and
// buildings painted from integer-seeded noise, so that the same name and size always give the
// same pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pictures {

// 8-bit RGB pixels, row after row, three bytes per pixel.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The names of the scenes, in the order of the window set: "Frm1", "Form1" ... "Form15".
std::span<const std::string_view> SceneNames();

// Paints the named scene at the given size.  Throws std::invalid_argument for an unknown name.
Raster RenderScene(std::string_view name, int width, int height);

}  // namespace pictures
