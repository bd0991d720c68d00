// Makes the sixteen built-in photographs: paints each scene and encodes it with its coding, at
// the JPEG quality whose stream comes closest to the byte length that the picture should have, so
// that decoding it costs what decoding a real photograph of that size costs.
//
//   make_pictures OUTDIR      writes OUTDIR/Frm1.jpg, OUTDIR/Form1.jpg ... OUTDIR/Form15.jpg
//
// The same build always writes the same bytes: the scenes are seeded, the encoder is integer.
#include "tools/pictures/encoder.h"
#include "tools/pictures/scenes.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pictures::Coding;
using pictures::Density;
using pictures::Frame;
using pictures::Sampling;
using pictures::ScanScript;

constexpr auto kBaseline = Frame::Baseline;
constexpr auto kProgressive = Frame::Progressive;
constexpr auto k444 = Sampling::Full444;
constexpr auto k420 = Sampling::Half420;
constexpr Density kDpi72{1, 72, 72};
constexpr Density kDpi120{1, 120, 120};
constexpr Density kDpi200{1, 200, 200};
constexpr Density kAspect1{0, 1, 1};

struct Picture {
    const char* name;
    int width;
    int height;
    std::size_t targetBytes;
    Coding coding;
};

// clang-format off
// Columns: name, pixels, target bytes;
//   frame, sampling, scan script, restart every MCU row, AC Huffman slots of Y/Cb/Cr,
//   JFIF 1.0x, density, APP14 length field (0: none), sRGB profile, both DQT in one segment,
//   APP12, APP13, comment, caption.
const Picture kPictures[] = {
    {"Frm1",   400, 300, 178220, {kBaseline,    k444, ScanScript::Sequential,        true,  {0, 1, 1}, 1, kDpi72,   14, true,  true,  false, false, "", "Summer landscape"}},
    {"Form1",  600, 409,  71543, {kBaseline,    k444, ScanScript::Sequential,        true,  {0, 1, 1}, 2, kDpi120,  14, true,  false, false, false, "", "Arkhangelsk"}},
    {"Form2",  400, 300,  90798, {kBaseline,    k444, ScanScript::Sequential,        true,  {0, 1, 1}, 1, kDpi72,   33, true,  true,  true,  false, "", "Bashkiria: hills and steppe"}},
    {"Form3",  456, 523,  21586, {kBaseline,    k444, ScanScript::Sequential,        false, {0, 1, 1}, 0, kDpi200,   0, false, false, false, false, "Bogoroditsk: the estate park and its pond", ""}},
    {"Form4",  301, 400,  34616, {kBaseline,    k420, ScanScript::Sequential,        true,  {0, 1, 1}, 2, kDpi72,   38, true,  true,  false, true,  "", "Western Siberia: taiga and marsh"}},
    {"Form5",  400, 300,  36683, {kBaseline,    k420, ScanScript::Sequential,        false, {0, 1, 1}, 1, kAspect1,  0, false, false, false, false, "Valdai: a lake between forested shores", ""}},
    {"Form6",  400, 300, 145247, {kProgressive, k444, ScanScript::SpectralSelection, false, {0, 1, 2}, 1, kDpi72,   14, true,  true,  false, false, "", "Veliky Novgorod"}},
    {"Form7",  400, 300,  20171, {kBaseline,    k420, ScanScript::Sequential,        false, {0, 1, 1}, 0, kAspect1,  0, false, false, false, false, "East European Plain: fields", ""}},
    {"Form8",  400, 300, 174049, {kBaseline,    k444, ScanScript::Sequential,        true,  {0, 1, 1}, 1, kDpi72,   14, true,  false, false, false, "", "Caucasus"}},
    {"Form9",  400, 300, 150934, {kBaseline,    k444, ScanScript::Sequential,        true,  {0, 1, 1}, 2, kDpi72,   33, true,  true,  true,  false, "", "Norilsk"}},
    {"Form10", 400, 300,  97203, {kBaseline,    k444, ScanScript::Sequential,        true,  {0, 1, 1}, 1, kDpi72,   14, true,  false, false, false, "", "Volga delta"}},
    {"Form11", 400, 300, 118982, {kBaseline,    k444, ScanScript::Sequential,        true,  {0, 1, 1}, 1, kDpi72,   38, true,  true,  false, true,  "", "Kamchatka: a volcano"}},
    {"Form12", 400, 300, 227516, {kProgressive, k444, ScanScript::SpectralSelection, false, {0, 1, 2}, 2, kDpi72,   14, true,  false, false, false, "Karelia: pine forest and a lake", ""}},
    {"Form13", 400, 300, 143887, {kProgressive, k444, ScanScript::SpectralSelection, false, {0, 1, 2}, 1, kDpi72,   14, true,  true,  false, false, "", "Kislovodsk"}},
    {"Form14", 431, 616,  97747, {kProgressive, k420, ScanScript::AcRefinement,      false, {0, 2, 3}, 2, kAspect1, 38, true,  false, false, true,  "", "Crimea: cliffs and the sea"}},
    {"Form15", 400, 300, 132483, {kProgressive, k444, ScanScript::FullRefinement,    false, {0, 2, 3}, 1, kDpi72,   14, true,  true,  false, false, "", "Middle Urals"}},
};
// clang-format on

// Qualities worth calling high; the scenes carry enough detail that the best one lies inside.
constexpr int kLowestQuality = 60;
constexpr int kHighestQuality = 100;

struct Encoded {
    std::vector<std::uint8_t> stream;
    int quality;
};

// The stream size grows with the quality, so a bisection finds the two qualities around the
// target; the nearer of them (by ratio) wins.
Encoded EncodeNearTarget(const pictures::Raster& raster, const Picture& picture) {
    auto encode = [&](int q) {
        return Encoded{pictures::EncodeJpeg(raster, picture.coding, q), q};
    };
    auto distance = [&](const Encoded& e) {
        return std::abs(std::log(static_cast<double>(e.stream.size()) /
                                 static_cast<double>(picture.targetBytes)));
    };
    int low = kLowestQuality;
    int high = kHighestQuality;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (encode(middle).stream.size() <= picture.targetBytes) {
            low = middle;
        } else {
            high = middle;
        }
    }
    Encoded below = encode(low);
    Encoded above = encode(high);
    return distance(below) <= distance(above) ? below : above;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const Picture& picture : kPictures) {
            const pictures::Raster raster =
                pictures::RenderScene(picture.name, picture.width, picture.height);
            const Encoded encoded = EncodeNearTarget(raster, picture);
            const auto path = folder / (std::string(picture.name) + ".jpg");
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(encoded.stream.data()),
                       static_cast<std::streamsize>(encoded.stream.size()));
            if (!file) {
                std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%-7s %3dx%-3d quality %2d  %7zu bytes (aiming at %zu)\n", picture.name,
                        picture.width, picture.height, encoded.quality, encoded.stream.size(),
                        picture.targetBytes);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
