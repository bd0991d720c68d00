// The built-in description of a window: what the runtime builds a window from.
//
// All positions and sizes are in twips (1440 to the inch); the runtime converts them to pixels
// by the screen's logical resolution when it builds the window.  Texts are single-byte code page
// 1251 text, decoded to Unicode only where the runtime hands them to Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace forms {

// One complete JPEG (JFIF) stream built into the executable, from its start-of-image marker to its
// end-of-image marker.  The pixel size is read from the stream's frame header when the assets are
// embedded, so nothing has to parse the stream before it is decoded.
struct EmbeddedPicture {
    const std::uint8_t* bytes;
    std::uint32_t byteLength;
    std::uint16_t pixelWidth;
    std::uint16_t pixelHeight;

    std::span<const std::uint8_t> stream() const { return {bytes, byteLength}; }
};

// The font of a push button's text, as the Windows font record holds it.
struct FontRecord {
    std::uint16_t characterSet;  // 204: Cyrillic
    bool italic;
    bool underline;
    bool strikethrough;
    std::uint16_t weight;  // 400: normal
    std::uint32_t size;    // points x 10000
    std::string_view faceName;
};

enum class ControlKind { PushButton, PictureBox };

// One control on a window.  `text`, `tabOrder` and `font` belong to push buttons, `picture` and
// `stretch` to picture boxes; the fields of the other kind stay empty.
struct ControlDescription {
    std::string_view name;
    ControlKind kind;
    std::string_view text;           // push button, code page 1251
    const EmbeddedPicture* picture;  // picture box
    std::int16_t left;               // twips from the client area's left edge
    std::int16_t top;                // twips from the client area's top edge
    std::int16_t width;              // twips
    std::int16_t height;             // twips
    std::int16_t tabOrder;           // push button
    FontRecord font;                 // push button
    bool stretch;                    // picture box: scale the picture to fill the box
};

// Where a window is placed each time it is built: always the windowing system's default place.
enum class StartPosition { WindowsDefault };

struct FormDescription {
    std::string_view name;
    std::string_view title;  // code page 1251
    const EmbeddedPicture*
        backgroundPicture;      // drawn at natural size from the top-left; may be null
    std::int32_t clientWidth;   // twips
    std::int32_t clientHeight;  // twips
    StartPosition startPosition;
    std::span<const ControlDescription> controls;
};

}  // namespace forms
