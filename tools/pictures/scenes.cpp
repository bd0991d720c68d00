/*
 * Paints named landscape pictures from nothing but noise, gradients and simple shapes, and returns
 * them as 8-bit RGB rasters. RenderScene looks the name up in kScenes, runs that scene's function
 * on a Canvas of floating-point colours, and converts the result with toRaster. A scene function
 * works like a painter: it starts with PaintSky, lays later layers over earlier ones by
 * overwriting pixels, and ends with Finish. The order of calls is therefore part of the picture,
 * above all for PaintWater, which mirrors whatever the canvas already holds. Randomness comes from
 * Hash with seeds written into the scenes, so changing a seed, a coordinate or a canvas size
 * changes the picture.
 */
#include "tools/pictures/scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictures {
namespace {

// Channels are nominally 0 to 1 but may leave that range while a picture is being painted, since
// glows are added and shades multiplied. The default is black, which is what the scenes' empty {}
// stands for where a colour has no effect.
struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator*(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
// Gives a at t = 0 and b at t = 1. The weight is not clamped, so a t outside that range
// extrapolates; callers clamp where their weight can stray.
Rgb Mix(Rgb a, Rgb b, float t) {
    return a * (1 - t) + b * t;
}

// Takes 0xRRGGBB: 0x2F62A8 becomes 47/255, 98/255 and 168/255, about 0.18, 0.38 and 0.66. No gamma
// is undone, so all mixing happens on the encoded values, and toRaster needs only a scale by 255.
constexpr Rgb Hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0F,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0F,
            static_cast<float>(rgb & 0xFF) / 255.0F};
}

float Clamp01(float v) {
    return std::clamp(v, 0.0F, 1.0F);
}

// The edges must differ, because their distance is the divisor. They may be given in falling
// order, which turns the ramp round: with edges 0.015 and 0, v = 0 gives 1 and v = 0.015 gives 0.
// Crimea uses that for its surf.
float SmoothStep(float edge0, float edge1, float v) {
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Integer hashing keeps every picture independent of the platform's random number generators.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // All arithmetic is unsigned, so products wrap modulo 2^32 by definition, and negative
    // coordinates convert to distinct large values instead of being a special case.
    std::uint32_t h = seed * 0x9E3779B1U;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77U;
    // 13 + 19 = 32, so this is a rotation and loses no bits of x before y is mixed in.
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3DU;
    // The shifts bring high bits down into the low ones. That matters because callers use the
    // result both ways: Random01 takes the top bits, while others reduce it with %.
    h ^= h >> 15;
    h *= 0x2C1B3C6DU;
    h ^= h >> 12;
    h *= 0x297A2D39U;
    h ^= h >> 15;
    return h;
}

// Keeps the top 24 bits and divides by 2^24. A float holds every 24-bit integer exactly, so the
// largest result is 16777215/16777216 and 1 itself is never returned; converting all 32 bits could
// round up to 1.
float Random01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) >> 8) * (1.0F / 16777216.0F);
}

// Gives each integer lattice point a random value and blends the four around (x, y). The result is
// a weighted average of values in [0, 1), so it stays within 0 to 1. The coordinates must fit a
// 32-bit integer.
float ValueNoise(float x, float y, std::uint32_t seed) {
    // Floor rather than a plain cast, so that negative coordinates fall in the right cell: -0.3
    // lies in cell -1 at 0.7, whereas truncation would put it in cell 0 at -0.3.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    float tx = x - fx;
    float ty = y - fy;
    // Easing the weights makes the slope zero at every lattice line; plain linear weights would
    // show the cell borders as creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float top = Random01(ix, iy, seed) * (1 - tx) + Random01(ix + 1, iy, seed) * tx;
    const float bottom =
        Random01(ix, iy + 1, seed) * (1 - tx) + Random01(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Fractal noise in [0, 1]: octaves of value noise, each twice as fine and half as strong.
float Fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0;
    float weight = 0.5F;
    float total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave has its own lattice, 101 seeds apart: seed 11 uses 11, 112, 213 and so on.
        // Callers that pass neighbouring seeds such as seed + 3 and seed + 7 therefore do not meet
        // each other's octaves.
        sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(octave) * 101U) * weight;
        total += weight;
        weight *= 0.5F;
        // The factor is not exactly 2 and an offset is added, so the lattice lines of successive
        // octaves do not fall on top of each other and show up as a grid.
        x = x * 2.03F + 17.1F;
        y = y * 2.03F + 5.3F;
    }
    // Dividing by the weights used keeps the range the same for any octave count: three octaves
    // weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

// Sharp crests like eroded mountains: folded noise.
float RidgedFbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0;
    float weight = 0.5F;
    float total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Folds the noise about its middle: 0.5 becomes 1, while 0 and 1 both become 0. Squaring
        // below then narrows the crest, since 0.9 drops only to 0.81 but 0.5 to 0.25.
        const float n =
            1 - std::abs(ValueNoise(x, y, seed + static_cast<std::uint32_t>(octave)) * 2 - 1);
        sum += n * n * weight;
        total += weight;
        weight *= 0.5F;
        x = x * 2.1F + 3.7F;
        y = y * 2.1F + 9.2F;
    }
    return sum / total;
}

// The working picture, stored row by row from the top. It has two ways of handling coordinates off
// the picture: at() moves them to the nearest edge pixel, while blend() drops them. Shapes that
// may hang over the border are drawn with blend(), as at() would smear them along the edge. Both
// dimensions must be positive, which RenderScene checks before constructing one.
class Canvas {
  public:
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    // The clamping is what lets PaintWater read a reflection shifted past the left or right
    // border; it gets the edge pixel there.
    Rgb& at(int x, int y) {
        return pixels_[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                       static_cast<std::size_t>(std::clamp(x, 0, width_ - 1))];
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void blend(int x, int y, Rgb colour, float alpha) {
        if (inside(x, y)) {
            at(x, y) = Mix(at(x, y), colour, Clamp01(alpha));
        }
    }
    // Normalised coordinates: u across, v down, both 0 to 1; noise is sampled in units of the
    // picture's height so that features keep their shape in portrait pictures.
    float u(int x) const { return (static_cast<float>(x) + 0.5F) / static_cast<float>(width_); }
    // The half pixel addresses the centre of a row: with 100 rows, row 0 is at 0.005 and row 99 at
    // 0.995, so neither 0 nor 1 is reached.
    float v(int y) const { return (static_cast<float>(y) + 0.5F) / static_cast<float>(height_); }
    float sx(int x) const { return static_cast<float>(x) / static_cast<float>(height_); }
    // Turns a height fraction into a row, and PaintTrees also uses it for lengths. The result is
    // not limited to the picture: row(1) is the height itself, one past the last row, so loops
    // bound it themselves or draw through blend().
    int row(float v) const {
        return static_cast<int>(std::lround(v * static_cast<float>(height_)));
    }
    int column(float u) const {
        return static_cast<int>(std::lround(u * static_cast<float>(width_)));
    }

    // The one place where colours are brought back into range: anything above 1 becomes 255 and
    // anything below 0 becomes 0. Rounding is to nearest, so 0.5 gives 128. Bytes are R, G, B per
    // pixel with no padding between rows.
    Raster toRaster() const {
        Raster raster{width_, height_, {}};
        raster.rgb.reserve(pixels_.size() * 3);
        for (const Rgb& p : pixels_) {
            for (float channel : {p.r, p.g, p.b}) {
                raster.rgb.push_back(
                    static_cast<std::uint8_t>(std::lround(Clamp01(channel) * 255.0F)));
            }
        }
        return raster;
    }

  private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// ---------------------------------------------------------------------------------------------
// Sky: a gradient from zenith to horizon, the sun's glow, and layered cumulus or stratus.

struct Sky {
    // The scenes fill this and the other parameter structs by position, so the order of the fields
    // matters: a field inserted in the middle would shift the values in each such list.
    Rgb zenith;
    Rgb horizon;
    float horizonV;  // where the gradient reaches the horizon colour
    float sunU;
    float sunV;
    // Added to the sky rather than mixed in, so a dark colour means a faint glow and black means
    // none.
    Rgb sunGlow;
    float cloudCover;  // 0 clear to 1 overcast
    Rgb cloudLit;
    Rgb cloudShade;
    float cloudStretch;  // horizontal stretching of the cloud shapes
    std::uint32_t seed;
};

// Writes every pixel of the canvas, including those below the horizon, so it has to come before
// anything else in a scene. From horizonV down, t stays at 1 and the sky is the plain horizon
// colour plus glow, without clouds. horizonV is a divisor and must be above 0.
void PaintSky(Canvas& c, const Sky& s) {
    for (int y = 0; y < c.height(); ++y) {
        const float v = c.v(y);
        const float t = Clamp01(v / s.horizonV);
        // Clouds flatten towards the horizon, as a layer seen at a slant does.
        const float slant = 1.0F / (0.25F + 1.2F * (1 - t));
        for (int x = 0; x < c.width(); ++x) {
            const float u = c.u(x);
            // The exponent holds the zenith colour longer: halfway down to the horizon the mix is
            // about 0.33, not 0.5.
            Rgb colour = Mix(s.zenith, s.horizon, std::pow(t, 1.6F));
            // Scaling by the aspect ratio measures both distances in picture heights, which keeps
            // the glow round in wide and tall pictures alike.
            const float du = (u - s.sunU) * c.aspect();
            const float dv = v - s.sunV;
            const float d = std::sqrt(du * du + dv * dv);
            // Two falloffs are summed, a broad halo and a tight core. At the sun they add 0.95 of
            // the glow colour, and 0.1 of a picture height away about 0.25, almost all of it from
            // the halo.
            colour = colour + s.sunGlow * (0.35F * std::exp(-d * 5) + 0.6F * std::exp(-d * 28));
            if (s.cloudCover > 0 && t < 1) {
                const float cx = c.sx(x) * 2.0F / s.cloudStretch;
                // slant grows from about 0.69 at the top of the picture to 4 at the horizon, so
                // the noise is squeezed vertically more and more on the way down.
                const float cy = v * 3.2F * slant;
                const float density = Fbm(cx, cy, s.seed, 7);
                // More cover lowers the density at which cloud begins. With cover 0.55 the
                // threshold is 0.45 and the mask rises between 0.465 and 0.665; with cover 0.8 it
                // rises between 0.29 and 0.49.
                const float threshold = 1 - s.cloudCover;
                const float mask =
                    SmoothStep(threshold * 0.7F + 0.15F, threshold * 0.7F + 0.35F, density);
                if (mask > 0) {
                    // A second sample a little further down the same noise gives the shading: a
                    // density 0.1 greater than there makes lit 0.9, equal densities make it 0.5.
                    // It is taken only where there is cloud, which spares clear sky the cost.
                    const float below = Fbm(cx, cy + 0.12F, s.seed, 5);
                    const float lit = Clamp01(0.5F + (density - below) * 4.0F);
                    Rgb cloud = Mix(s.cloudShade, s.cloudLit, lit);
                    // Distant clouds take on up to 45% of the horizon colour, so they sink into
                    // the haze instead of ending at a hard line.
                    cloud = Mix(cloud, s.horizon, t * t * 0.45F);
                    colour = Mix(colour, cloud, mask);
                }
            }
            c.at(x, y) = colour;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Land: a silhouette with its top edge from a profile, shaded by slope and textured by noise.

using Profile = std::function<float(float u)>;

Profile NoiseProfile(float baseV, float amplitude, float frequency, std::uint32_t seed,
                     bool ridged) {
    return [=](float u) {
        const float n =
            ridged ? RidgedFbm(u * frequency, 0.5F, seed, 6) : Fbm(u * frequency, 0.5F, seed, 6);
        return baseV - amplitude * n;
    };
}

// One layer of terrain, for PaintLand. top decides the outline, while peakV and baseV only set the
// scale on which snow is measured; they do not move or cut the shape.
struct Land {
    Profile top;
    float peakV;  // the highest point the profile reaches, for the snow line
    float baseV;  // the foot of the layer
    Rgb lit;
    Rgb shadow;
    Rgb haze;
    // 0 leaves the land as painted and 1 hides it in the haze colour. Scenes with several layers
    // lower it from the far ones to the near ones to give distance.
    float hazeAmount;
    // Multiplies the noise coordinates, so a larger number makes finer detail. Nearer layers would
    // be expected to look coarser, but the scenes generally raise it as their layers come forward.
    float texture;   // scale of the surface detail
    float snowLine;  // 0: no snow; else fraction of the height above which snow lies
    Rgb snow;
    float forest;  // 0 bare to 1 covered in a speckle of tree crowns
    Rgb forestColour;
    std::uint32_t seed;
};

// Fills each column from the profile down to the bottom edge of the picture, not to baseV. Layers
// must therefore be painted from far to near, each hiding the lower part of those before it, and
// whatever is to show below a layer has to be painted after it.
void PaintLand(Canvas& c, const Land& land) {
    // The lower limit keeps the altitude division below finite when baseV and peakV are equal or
    // swapped.
    const float span = std::max(0.01F, land.baseV - land.peakV);
    for (int x = 0; x < c.width(); ++x) {
        const float u = c.u(x);
        const float topV = land.top(u);
        // The change of the skyline across 0.008 of the width, scaled up. Because v counts
        // downwards, a positive value means ground falling to the right, and it darkens: a drop of
        // 0.005 gives 0.3 and takes 0.18 off the light at the crest. The light thus seems to come
        // from the left.
        const float slope = (land.top(u + 0.004F) - land.top(u - 0.004F)) * 60.0F;
        for (int y = std::max(0, c.row(topV)); y < c.height(); ++y) {
            const float v = c.v(y);
            const float depth = v - topV;
            const float sx = c.sx(x) * land.texture;
            const float sy = v * land.texture;
            const float detail = Fbm(sx * 3, sy * 3, land.seed + 7, 6);
            const float gully = RidgedFbm(sx * 1.5F, sy * 4.0F + sx, land.seed + 3, 5);
            // Must use the same seed and octaves as detail, only shifted. The difference of the
            // two then acts as a surface slope, and times 14 in the light it embosses the texture.
            const float beside = Fbm(sx * 3 + 0.015F, sy * 3 - 0.015F, land.seed + 7, 6);
            // The skyline's slope says little about the ground far below it, so its effect fades:
            // full at the edge, about 0.14 of that at a depth of 0.1.
            const float crest = std::exp(-depth * 20);
            float light = 0.55F - slope * 0.6F * crest + (detail - beside) * 14.0F +
                          (detail - 0.5F) * 0.4F + (gully - 0.5F) * 0.5F;
            // A thin bright rim that sets the layer off from the one behind: 0.15 at the edge,
            // under 0.01 at a depth of 0.05.
            light += std::exp(-depth * 60) * 0.15F;
            Rgb colour = Mix(land.shadow, land.lit, Clamp01(light));
            if (land.forest > 0) {
                // Two scales work together: this fine noise makes single crowns lighter or darker,
                // while the coarse patch noise below decides where there is forest at all.
                const float crowns = Fbm(c.sx(x) * 90, v * 90, land.seed + 11, 3);
                const float patch = Fbm(sx * 2, sy * 2, land.seed + 13, 4);
                // More forest lowers the patch value from which trees appear: 0.6 ramps from 0.4
                // to 0.6, and 1 ramps from 0 to 0.2, which covers nearly everything.
                const float cover = SmoothStep(1 - land.forest, 1.2F - land.forest, patch);
                const Rgb tree =
                    land.forestColour * (0.55F + crowns * 0.9F) * (0.8F + Clamp01(light) * 0.4F);
                colour = Mix(colour, tree, cover);
            }
            if (land.snowLine > 0) {
                // 1 at peakV, 0 at baseV and negative below it. In the far range of Caucasus, with
                // 0.12, 0.55 and a snow line of 0.45, snow starts around v = 0.55 - 0.45 * 0.43,
                // about 0.36.
                const float altitude = (land.baseV - v) / span;
                // The noise shifts the line by up to 0.25 and 0.15 either way, so the snow ends in
                // tongues along the same gullies that the light shows.
                const float edge = land.snowLine + (detail - 0.5F) * 0.5F + (gully - 0.5F) * 0.3F;
                if (altitude > edge) {
                    const Rgb snow = land.snow * (0.72F + Clamp01(light) * 0.35F);
                    colour = Mix(colour, snow, SmoothStep(edge, edge + 0.05F, altitude));
                }
            }
            // Haze comes last so that it veils snow and forest as well as bare ground.
            c.at(x, y) = Mix(colour, land.haze, land.hazeAmount);
        }
    }
}

// Fields, steppe and meadows seen in perspective: patches that shrink towards the horizon.
struct Ground {
    float topV;
    // Must not be empty, because its size is the divisor when a patch picks its colour.
    std::vector<Rgb> palette;  // one colour per patch, picked by hash
    // In the units of the imagined plane rather than of the picture; larger means broader patches.
    // It is a divisor, so not 0.
    float patchSize;
    float furrows;  // strength of the ploughed stripes
    float grass;    // strength of the fine grass texture
    Rgb haze;
    std::uint32_t seed;
};

// Treats the area below topV as a flat plane: each pixel is projected to a place on it, and
// patches, stripes and mottling are looked up there, so they shrink towards the horizon by
// themselves. bottomV stops the strip early, which Novgorod needs to leave room for its river.
void PaintGround(Canvas& c, const Ground& g, float bottomV = 1.0F) {
    const int last = std::min(c.height(), c.row(bottomV));
    for (int y = std::max(0, c.row(g.topV)); y < last; ++y) {
        const float v = c.v(y);
        // Distance is the reciprocal of how far the row lies below the horizon. With topV 0.45 the
        // bottom edge is at about 0.11 and a row 0.01 below the horizon at 6. The floor of 0.004
        // caps it at 15 and avoids dividing by zero on the first row.
        const float depth = 0.06F / std::max(0.004F, v - g.topV);
        for (int x = 0; x < c.width(); ++x) {
            // Measured from the middle of the picture, so all lines running away from the viewer
            // meet at the centre of the horizon.
            const float worldX = (c.u(x) - 0.5F) * c.aspect() * depth * 6;
            const float worldZ = depth * 3;
            // Bends the patch borders, which would otherwise be a regular grid of straight lines.
            const float warp = Fbm(worldX * 0.3F, worldZ * 0.3F, g.seed + 5, 3) - 0.5F;
            const float px = worldX / g.patchSize + warp * 1.5F;
            const float pz = worldZ / g.patchSize + warp;
            // Floor keeps the cells on both sides of the centre line apart; truncating -0.4 and
            // 0.4 would merge both into cell 0. The one hash serves the whole patch, for its
            // colour and its stripe direction.
            const auto cell = Hash(static_cast<std::int32_t>(std::floor(px)),
                                   static_cast<std::int32_t>(std::floor(pz)), g.seed);
            Rgb colour = g.palette[cell % g.palette.size()];
            // The remainder 0 to 6 tilts the stripes patch by patch: with 0 they depend on worldX
            // alone and run straight away from the viewer, with larger values they slant.
            const float stripes =
                std::sin((worldX * 40 + static_cast<float>(cell % 7) * worldZ * 13)) * 0.5F + 0.5F;
            const float grass = Fbm(c.sx(x) * 120, v * 160, g.seed + 9, 3);
            const float mottle = Fbm(worldX * 2, worldZ * 2, g.seed + 3, 5);
            // 1 at the horizon, falling to 0 one sixth of the picture height below it. It takes
            // the stripes away completely at the horizon, where they would be finer than a pixel,
            // and leaves the grass a fifth of its strength there.
            const float fade = Clamp01(1 - (v - g.topV) * 6);
            float shade = 0.85F + (mottle - 0.5F) * 0.5F;
            shade += (stripes - 0.5F) * g.furrows * (1 - fade);
            shade += (grass - 0.5F) * g.grass * (1 - fade * 0.8F);
            colour = colour * shade;
            c.at(x, y) = Mix(colour, g.haze, fade * 0.55F);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Water: the scene above mirrored with ripples, tinted, with glints.

struct Water {
    // Also the mirror axis: the row just below it reflects the row just above it.
    float topV;
    Rgb tint;
    float tintAmount;
    float ripple;  // sideways displacement of the reflection
    float glints;
    std::uint32_t seed;
    std::function<bool(float u, float v)> covers;  // where the water is; empty: everywhere below
};

// Reads its reflection from the canvas itself. Whatever should be mirrored has to be painted
// first, and whatever is painted afterwards stands in front of the water without a reflection.
// Valdai paints its shore trees before the lake for that reason.
void PaintWater(Canvas& c, const Water& w) {
    // At least 1, so that there is always a row above the surface to mirror.
    const int top = std::max(1, c.row(w.topV));
    for (int y = top; y < c.height(); ++y) {
        const float v = c.v(y);
        const float depth = (v - w.topV) * 4;
        for (int x = 0; x < c.width(); ++x) {
            // Pixels outside the water keep what was painted there, which is how ground shows
            // between the pools and river arms.
            if (w.covers && !w.covers(c.u(x), v)) {
                continue;
            }
            // Dividing by the depth makes the ripples grow towards the viewer: across the picture
            // the noise scale is 30 at the far edge and about 2.7 at depth 2.
            const float waves =
                Fbm(c.sx(x) * 6 / (0.2F + depth), v * 90 / (0.3F + depth), w.seed, 4);
            // The shift is in pixels and grows towards the viewer. With waves at 0.7, ripple 1 and
            // depth 1 it is 0.2 * 34 = 6.8, rounded to 7 pixels.
            const int offset =
                static_cast<int>(std::lround((waves - 0.5F) * w.ripple * (4 + depth * 30)));
            // With top = 100, row 100 mirrors row 99 and row 199 mirrors row 0; row 200 would need
            // row -1 and takes the plain tint. The source row is always above top and the written
            // one never is, so the loop does not read its own output.
            const int mirrored = top - 1 - (y - top);
            const Rgb reflection = mirrored >= 0 ? c.at(x + offset, mirrored) : w.tint;
            Rgb colour = Mix(reflection * 0.88F, w.tint, Clamp01(w.tintAmount + depth * 0.1F));
            // Only the highest part of the noise glitters, beginning at 0.72.
            const float glint = SmoothStep(0.72F, 0.9F, waves) * w.glints;
            colour = colour + Rgb{1, 1, 0.95F} * glint * 0.35F;
            c.at(x, y) = colour * (0.95F + (waves - 0.5F) * 0.3F);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Trees, reeds, buildings.

struct Trees {
    float baseV;      // the line the trees stand on
    float spreadV;    // trees stand between baseV and baseV + spreadV
    float minHeight;  // fractions of the picture height
    float maxHeight;
    int count;
    bool conifer;
    Rgb colour;
    Rgb haze;
    float hazeAmount;
    std::uint32_t seed;
    // Limits the trees to a part of the width, so a group can stand at one side; the defaults
    // spread them over all of it.
    float fromU = 0;
    float toU = 1;
};

// Draws the tree row by row from the tip down to base, centred on cx. The height must be above 0,
// as it is a divisor; PaintTrees passes at least 3.
void PaintConifer(Canvas& c, int cx, int base, int height, Rgb colour, std::uint32_t seed) {
    // Gives 5 to 8 tiers of branches, chosen by the tree's position, so a tree keeps its shape
    // however many others there are.
    const float layers = 5.0F + static_cast<float>(Hash(cx, base, seed) % 4);
    const int halfMax = std::max(2, height / 5);
    for (int dy = 0; dy <= height; ++dy) {
        const float t = static_cast<float>(dy) / static_cast<float>(height);
        // The fraction within the current tier. It rises from 0 to 1 and drops back, so the
        // outline widens and then snaps in again at each tier like layered boughs.
        const float tier = t * layers - std::floor(t * layers);
        const float jag = 0.55F + 0.45F * tier + (Random01(cx, base + dy, seed) - 0.5F) * 0.35F;
        // The added 0.6 keeps this above 0 at the tip, where it is the divisor for side, and still
        // draws just one pixel there.
        const float half = static_cast<float>(halfMax) * t * jag + 0.6F;
        const int y = base - height + dy;
        for (int dx = -static_cast<int>(half); dx <= static_cast<int>(half); ++dx) {
            const float side = static_cast<float>(dx) / half;
            const float needles = Random01(cx + dx, y, seed + 1);
            const float shade = 0.65F - side * 0.3F + (needles - 0.5F) * 0.5F + (1 - tier) * 0.1F;
            c.blend(cx + dx, y, colour * Clamp01(shade) * 1.6F, 1.0F);
        }
    }
}

// cx and cy are the middle of the crown, not its foot. The radius must be above 0, as both axes
// are divided by it.
void PaintCrown(Canvas& c, int cx, int cy, int radius, Rgb colour, std::uint32_t seed) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const float fx = static_cast<float>(dx) / static_cast<float>(radius);
            const float fy = static_cast<float>(dy) / static_cast<float>(radius);
            // The noise moves the outline between 0.75 and 1.25 of the radius, so the crown is
            // ragged instead of a clean ellipse. The factor 1.3 in the test below makes it lower
            // than it is wide.
            const float edge = 0.75F + Fbm(static_cast<float>(cx + dx) * 0.25F,
                                           static_cast<float>(cy + dy) * 0.25F, seed, 3) *
                                           0.5F;
            if (fx * fx + fy * fy * 1.3F > edge * edge) {
                continue;
            }
            const float leaves = Random01(cx + dx, cy + dy, seed + 3);
            // fx grows to the right and fy downwards, so the upper left is the bright side.
            const float shade = 0.75F - fx * 0.25F - fy * 0.3F + (leaves - 0.5F) * 0.45F;
            c.blend(cx + dx, cy + dy, colour * Clamp01(shade) * 1.5F, 1.0F);
        }
    }
}

void PaintTrees(Canvas& c, const Trees& t) {
    std::vector<std::array<float, 3>> stands;  // base v, u, height
    for (int i = 0; i < t.count; ++i) {
        // The second argument numbers the property: 1 is the place across, 2 the depth, 3 the
        // height, and 4 the brightness further down. One seed thus gives each tree several
        // unrelated values.
        const float u = t.fromU + (t.toU - t.fromU) * Random01(i, 1, t.seed);
        const float v = t.baseV + t.spreadV * Random01(i, 2, t.seed);
        const float h = t.minHeight + (t.maxHeight - t.minHeight) * Random01(i, 3, t.seed);
        stands.push_back({v, u, h});
    }
    // Arrays compare by their first element first, which is why base v leads: a smaller v is
    // farther away and is painted earlier, so near trees cover far ones.
    std::sort(stands.begin(), stands.end());  // back to front
    for (std::size_t i = 0; i < stands.size(); ++i) {
        const auto [v, u, h] = stands[i];
        // 0 for the back line and 1 for the front. Without any spread all trees count as near,
        // which also avoids dividing by zero.
        const float nearness = t.spreadV > 0 ? (v - t.baseV) / t.spreadV : 1;
        const Rgb colour =
            Mix(Mix(t.colour, t.haze, t.hazeAmount * (1 - nearness)),
                t.colour * (0.8F + Random01(static_cast<int>(i), 4, t.seed) * 0.4F), 0.5F);
        // Trees at the back get 60% of their height and those in front all of it. The minimum of 3
        // pixels keeps them visible and the divisor in PaintConifer above 0.
        const int height = std::max(3, c.row(h * (0.6F + nearness * 0.4F)));
        if (t.conifer) {
            PaintConifer(c, c.column(u), c.row(v), height, colour, t.seed + 17);
        } else {
            // A conifer is placed by its foot but a crown by its centre, so the centre is lifted
            // by half the height to stand on the same line.
            PaintCrown(c, c.column(u), c.row(v) - height / 2, std::max(2, height / 2), colour,
                       t.seed + 17);
        }
    }
}

void PaintReeds(Canvas& c, float topV, int count, Rgb colour, std::uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        // The square root crowds the reeds towards the viewer: a random 0.25 lands halfway down,
        // so only a quarter of them stand in the farther half.
        const float base = topV + (1 - topV) * std::sqrt(Random01(i, 1, seed));
        const float x0 = static_cast<float>(c.width()) * Random01(i, 2, seed);
        const float length =
            static_cast<float>(c.height()) * (0.03F + 0.12F * base) * (0.5F + Random01(i, 3, seed));
        const float lean = (Random01(i, 4, seed) - 0.5F) * 0.6F;
        const Rgb stem = colour * (0.6F + Random01(i, 5, seed) * 0.7F);
        const int steps = static_cast<int>(length);
        for (int s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) / length;
            // Squaring t keeps the stem upright near the ground and bends it more towards the tip.
            // The seed head below uses the same formula at t = 1, so it sits on the end of the
            // stem.
            const int x = static_cast<int>(x0 + lean * t * t * length);
            const int y = c.row(base) - s;
            c.blend(x, y, stem * (0.8F + t * 0.4F), 0.9F);
        }
        if (Random01(i, 6, seed) < 0.3F) {  // a seed head
            const int x = static_cast<int>(x0 + lean * length);
            const int y = c.row(base) - steps;
            for (int d = 0; d < 5; ++d) {
                c.blend(x, y - d, Hex(0x5A3F26), 0.95F);
                c.blend(x + 1, y - d, Hex(0x4A3320), 0.95F);
            }
        }
    }
}

// Pixel coordinates with right and bottom exclusive, so right - left is the width. A box may reach
// beyond the picture, as its painters use blend().
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

// A wall with noise texture, lighter on its sunny side, and optional rows of windows.
void PaintWall(Canvas& c, Box b, Rgb colour, std::uint32_t seed, int windowPitch, Rgb glass,
               float planks = 0) {
    for (int y = b.top; y < b.bottom; ++y) {
        for (int x = b.left; x < b.right; ++x) {
            const float grain =
                Fbm(static_cast<float>(x) * 0.3F, static_cast<float>(y) * 0.9F, seed, 3);
            float shade = 0.85F + (grain - 0.5F) * 0.4F;
            // Darkens every third row by the given amount, as the shadow between boards. The value
            // is in units of shade, where a plain wall averages 0.85.
            if (planks > 0 && y % 3 == 0) {
                shade -= planks;
            }
            Rgb p = colour * shade;
            if (windowPitch > 0) {
                // Windows repeat on a square grid starting at the wall's upper left corner. A
                // pitch of 6 gives an edge of 1, so panes cover columns 1 to 4 and rows 1 to 5 of
                // each cell, and the wall's right and bottom margins stay free. A pitch of 0 means
                // no windows and leaves glass unused.
                const int wx = (x - b.left) % windowPitch;
                const int wy = (y - b.top) % windowPitch;
                const int edge = std::max(1, windowPitch / 4);
                const bool pane = wx >= edge && wx < windowPitch - edge && wy >= edge &&
                                  wy < windowPitch - edge / 2 && x < b.right - edge &&
                                  y < b.bottom - edge;
                if (pane) {
                    // Hashes the number of the window and not the pixel, so a whole pane has one
                    // brightness and neighbouring panes differ.
                    const float lit =
                        Random01((x - b.left) / windowPitch, (y - b.top) / windowPitch, seed + 1);
                    p = glass * (0.6F + lit * 0.7F);
                }
            }
            c.blend(x, y, p, 1.0F);
        }
    }
}

// Draws a triangle from its peak, rise rows above the wall, down to the wall's top row. Only left,
// right and top of the box are read. rise must be above 0 because it is the divisor.
void PaintGableRoof(Canvas& c, Box wall, int rise, Rgb colour, std::uint32_t seed) {
    const int overhang = std::max(1, (wall.right - wall.left) / 10);
    const float mid = static_cast<float>(wall.left + wall.right) * 0.5F;
    // The eaves stick out by a tenth of the wall's width on each side: a wall of 40 pixels gets 4
    // more on either side, so half is 24.
    const float half =
        static_cast<float>(wall.right - wall.left) * 0.5F + static_cast<float>(overhang);
    for (int y = wall.top - rise; y <= wall.top; ++y) {
        const float t = static_cast<float>(y - (wall.top - rise)) / static_cast<float>(rise);
        const int extent = static_cast<int>(half * t);
        for (int x = static_cast<int>(mid) - extent; x <= static_cast<int>(mid) + extent; ++x) {
            const float shade = static_cast<float>(x) < mid ? 1.0F : 0.7F;
            c.blend(x, y, colour * (shade * (0.85F + Random01(x, y, seed) * 0.3F)), 1.0F);
        }
    }
}

// An onion dome on a drum, topped by a cross.
void PaintDome(Canvas& c, int cx, int base, int radius, Rgb colour) {
    for (int dy = -2 * radius; dy <= 0; ++dy) {
        // 0 at the foot and 1 at the tip. Both formulas for the width give the full radius at t =
        // 0.35, so the bulge joins the point without a step; at the foot the width is three
        // quarters of the radius.
        const float t = static_cast<float>(-dy) / static_cast<float>(2 * radius);
        // Widest a third of the way up, pointed at the top.
        const float width =
            static_cast<float>(radius) * (t < 0.35F ? 0.75F + 0.25F * std::sin(t / 0.35F * 1.5708F)
                                                    : std::pow((1 - t) / 0.65F, 1.4F));
        for (int dx = -static_cast<int>(width); dx <= static_cast<int>(width); ++dx) {
            // The width falls to 0 at the tip, hence the lower limit on the divisor.
            const float side = static_cast<float>(dx) / std::max(1.0F, width);
            // A highlight centred 40% of the way from the middle to the left edge, on the side
            // that the shading also leaves brighter.
            const float shine = std::exp(-(side + 0.4F) * (side + 0.4F) * 8) * 0.7F;
            const Rgb p = colour * (0.6F - side * 0.3F) + Rgb{1, 1, 0.9F} * shine;
            c.blend(cx + dx, base + dy, p, 1.0F);
        }
    }
    const Rgb gold = Hex(0xD9B24A);
    const int top = base - 2 * radius;
    // The upright is one radius high and the arms cross it two thirds of the way up.
    for (int d = 0; d < radius; ++d) {
        c.blend(cx, top - d, gold, 1.0F);
    }
    for (int d = -radius / 3; d <= radius / 3; ++d) {
        c.blend(cx + d, top - radius * 2 / 3, gold, 1.0F);
    }
}

// size is half the width of the body and every other measure follows from it: a size of 12 gives a
// body 24 wide and 18 high. The church stands on base, and its domes and crosses rise well above
// the body, so the scene needs room over it.
void PaintChurch(Canvas& c, int cx, int base, int size, Rgb walls, Rgb domes) {
    const Box body{cx - size, base - size * 3 / 2, cx + size, base};
    PaintWall(c, body, walls, 77, 0, {});
    for (int w = -1; w <= 1; ++w) {  // narrow arched windows
        for (int y = body.top + size / 3; y < body.top + size; ++y) {
            c.blend(cx + w * size / 2, y, Hex(0x2A2A30), 1.0F);
            c.blend(cx + w * size / 2 + 1, y, Hex(0x2A2A30), 1.0F);
        }
    }
    // The centre drum starts where the body ends, and the dome starts at the drum's top, so each
    // part has to be measured from the one below it.
    const Box drum{cx - size / 3, body.top - size / 2, cx + size / 3, body.top};
    PaintWall(c, drum, walls, 78, 0, {});
    PaintDome(c, cx, drum.top, size / 2, domes);
    for (int side : {-1, 1}) {
        const int sx = cx + side * size * 2 / 3;
        const Box small{sx - size / 6, body.top - size / 4, sx + size / 6, body.top};
        PaintWall(c, small, walls, 79, 0, {});
        PaintDome(c, sx, small.top, size / 4, domes);
    }
}

// A plume of smoke or steam drifting with the wind.
void PaintPlume(Canvas& c, int x0, int y0, int length, float drift, Rgb colour, float density,
                std::uint32_t seed) {
    for (int s = 0; s < length; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(length);
        const int cx = x0 + static_cast<int>(drift * static_cast<float>(s));
        // The plume climbs, then bends over: it is highest two thirds of the way along, at about
        // 0.2 of its length, and ends at 0.15.
        const int cy = y0 - static_cast<int>(static_cast<float>(s) * (0.6F - t * 0.45F));
        const int radius = 2 + static_cast<int>(t * static_cast<float>(length) * 0.25F);
        // Drawing every second puff is enough, because neighbours overlap by almost their whole
        // width and build up through blending.
        if (s % 2 != 0) {
            continue;
        }
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const float d =
                    std::sqrt(static_cast<float>(dx * dx + dy * dy)) / static_cast<float>(radius);
                const float puff = Fbm(static_cast<float>(cx + dx) * 0.08F,
                                       static_cast<float>(cy + dy) * 0.08F, seed, 4);
                // Thins out towards the rim of the puff and towards the end of the plume. In the
                // corners of the square d exceeds 1 and alpha turns negative, so the test below
                // also cuts the puff to a circle.
                const float alpha = (1 - d) * density * (1 - t) * 0.3F * (0.4F + puff);
                if (alpha > 0) {
                    c.blend(cx + dx, cy + dy, colour * (0.8F + puff * 0.4F), alpha);
                }
            }
        }
    }
}

// Film grain, a little softness towards the corners, as a lens and film give.
void Finish(Canvas& c, float grain, std::uint32_t seed) {
    // Has to run after all painting, so that grain and darkening lie evenly over every layer; a
    // layer painted later would stand out as too clean.
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const float du = c.u(x) - 0.5F;
            const float dv = c.v(y) - 0.5F;
            // Nothing is taken off in the middle, and about 17.5% in the corners, where du and dv
            // are both close to 0.5.
            const float vignette = 1 - 0.35F * (du * du + dv * dv);
            // The sum of two random values less 1 is centred on 0 and favours small deviations, so
            // the average brightness stays the same and strong specks are rare.
            const float n = (Random01(x, y, seed) + Random01(x, y, seed + 1) - 1) * grain;
            // Pushes red and blue in opposite directions, giving the grain a slight colour without
            // a change in green.
            const float chroma = (Random01(x, y, seed + 2) - 0.5F) * grain * 0.4F;
            Rgb& p = c.at(x, y);
            p = Rgb{p.r + n + chroma, p.g + n, p.b + n - chroma} * vignette;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The scenes.

const Rgb kSummerHaze = Hex(0xB9C7D6);

// The palette and sun position shared by several scenes; only the cloud seed, the horizon and the
// cover differ.
Sky SummerSky(std::uint32_t seed, float horizonV, float cover) {
    return Sky{Hex(0x2F62A8), Hex(0xBFD3E6), horizonV,      0.8F, 0.1F, Hex(0x403A2A),
               cover,         Hex(0xFAFAF7), Hex(0x8F9AAB), 1.6F, seed};
}

void Landscape(Canvas& c) {  // hills, a meadow and a lake under summer clouds
    PaintSky(c, SummerSky(11, 0.55F, 0.55F));
    PaintLand(c, {NoiseProfile(0.52F, 0.14F, 2.5F, 12, false),
                  0.38F,
                  0.55F,
                  Hex(0x7E93A8),
                  Hex(0x5B6D82),
                  kSummerHaze,
                  0.35F,
                  6,
                  0,
                  {},
                  0.6F,
                  Hex(0x3D5A48),
                  13});
    // The nearer hills come second and cover the foot of the farther ones. They have less haze,
    // which is what makes them look closer.
    PaintLand(c, {NoiseProfile(0.58F, 0.10F, 4, 14, false),
                  0.48F,
                  0.62F,
                  Hex(0x6F9A4A),
                  Hex(0x2E4A26),
                  kSummerHaze,
                  0.12F,
                  9,
                  0,
                  {},
                  0.75F,
                  Hex(0x2A4A22),
                  15});
    // The lake starts at the foot of the near hills and fills everything below; the meadow painted
    // next covers it again from 0.74, leaving a strip of water between the two.
    PaintWater(c, {0.62F, Hex(0x4E6E8C), 0.3F, 1.0F, 0.5F, 16, {}});
    PaintGround(c, {0.74F,
                    {Hex(0x6D9A3C), Hex(0x7FA848), Hex(0x5E8A34), Hex(0x8DAE52)},
                    0.8F,
                    0.1F,
                    0.9F,
                    kSummerHaze,
                    17});
    PaintTrees(c, {0.62F, 0.04F, 0.05F, 0.12F, 40, true, Hex(0x1E3A1E), kSummerHaze, 0.3F, 18, 0.0F,
                   0.35F});
    PaintTrees(
        c, {0.70F, 0.10F, 0.1F, 0.22F, 6, false, Hex(0x355E22), kSummerHaze, 0.1F, 19, 0.6F, 1.0F});
    Finish(c, 0.04F, 10);
}

void Arkhangelsk(Canvas& c) {  // a northern river bank with wooden houses, pale sky
    PaintSky(c, Sky{Hex(0x6F8FB4), Hex(0xE2E3DE), 0.45F, 0.3F, 0.3F, Hex(0x30302A), 0.7F,
                    Hex(0xF2F1EC), Hex(0x9EA3AC), 2.5F, 21});
    PaintLand(c, {NoiseProfile(0.45F, 0.03F, 3, 22, false),
                  0.42F,
                  0.46F,
                  Hex(0x4C5E50),
                  Hex(0x34433A),
                  Hex(0xC9CFD2),
                  0.45F,
                  8,
                  0,
                  {},
                  0.8F,
                  Hex(0x2A3A2C),
                  23});
    PaintWater(c, {0.47F, Hex(0x5E6F7C), 0.35F, 0.6F, 0.25F, 24, {}});
    PaintGround(
        c, {0.70F, {Hex(0x7A8A52), Hex(0x8C9458), Hex(0x6E7E4A)}, 2, 0, 1.2F, Hex(0xB8BEB0), 25});
    const int base = c.row(0.78F);
    const int unit = c.height() / 12;
    const std::array<Rgb, 4> timber{Hex(0x6B4A30), Hex(0x7D5A3A), Hex(0x5A3E2A), Hex(0x8A6848)};
    for (int i = 0; i < 7; ++i) {
        // The houses are a ninth of the width apart, each moved by 0 to 19 pixels so that the row
        // does not look ruled.
        const int left = c.width() / 9 * i + static_cast<int>(Hash(i, 0, 26) % 20);
        const int w = unit * 2 + static_cast<int>(Hash(i, 1, 26) % unit);
        const int h = unit + static_cast<int>(Hash(i, 2, 26) % unit);
        // Moves each house down by up to half a unit, so their feet do not share one line.
        const int b = base + static_cast<int>(Hash(i, 3, 26) % (unit / 2 + 1));
        const Box wall{left, b - h, left + w, b};
        PaintWall(c, wall, timber[i % 4], 27 + i, unit * 2 / 3, Hex(0xC8D0D0), 0.15F);
        PaintGableRoof(c, wall, h * 2 / 3, i % 2 ? Hex(0x4E5256) : Hex(0x6A3B2E), 28 + i);
    }
    PaintChurch(c, c.width() * 4 / 5, c.row(0.69F), unit, Hex(0x8A6848), Hex(0x5A6A78));
    PaintReeds(c, 0.86F, 500, Hex(0x8C8A56), 29);
    Finish(c, 0.035F, 20);
}

void Bashkiria(Canvas& c) {  // rolling hills over the steppe in late summer
    PaintSky(c, SummerSky(31, 0.5F, 0.45F));
    PaintLand(c, {NoiseProfile(0.50F, 0.16F, 1.8F, 32, false),
                  0.36F,
                  0.52F,
                  Hex(0x8A9A7A),
                  Hex(0x5E6E62),
                  kSummerHaze,
                  0.4F,
                  5,
                  0,
                  {},
                  0.5F,
                  Hex(0x4A6046),
                  33});
    PaintLand(c, {NoiseProfile(0.58F, 0.12F, 2.6F, 34, false),
                  0.46F,
                  0.62F,
                  Hex(0xA8A060),
                  Hex(0x6A6A3C),
                  kSummerHaze,
                  0.15F,
                  7,
                  0,
                  {},
                  0.3F,
                  Hex(0x3E5A2A),
                  35});
    PaintGround(c, {0.64F,
                    {Hex(0xC2AE6A), Hex(0xB5A35C), Hex(0xA89A58), Hex(0xCDBB7A)},
                    3,
                    0.05F,
                    1.4F,
                    kSummerHaze,
                    36});
    PaintTrees(c, {0.60F, 0.06F, 0.03F, 0.07F, 30, false, Hex(0x3E5A28), kSummerHaze, 0.3F, 37,
                   0.5F, 0.9F});
    Finish(c, 0.04F, 30);
}

void Bogoroditsk(Canvas& c) {  // an estate house behind a park pond, soft light
    PaintSky(c, Sky{Hex(0x5A86C0), Hex(0xD8E2EA), 0.5F, 0.3F, 0.2F, Hex(0x302C20), 0.25F,
                    Hex(0xFFFFFF), Hex(0xB5BCC6), 1.8F, 41});
    // Painted before the house, so the trees form a backdrop that the walls then cover.
    PaintTrees(c, {0.52F, 0.02F, 0.12F, 0.22F, 60, false, Hex(0x3C5E2C), kSummerHaze, 0.2F, 42});
    const int unit = c.width() / 14;
    // Eight units wide and three high, with the unit taken from the picture's width. The house
    // therefore keeps its proportions when the height of the picture changes.
    const Box house{c.width() / 2 - unit * 4, c.row(0.52F) - unit * 3, c.width() / 2 + unit * 4,
                    c.row(0.52F)};
    PaintWall(c, house, Hex(0xE8DCC0), 43, unit * 3 / 4, Hex(0x50606A));
    PaintGableRoof(c, house, unit, Hex(0x6A8A70), 44);
    // house.top - unit is the peak of the roof just painted, so the dome stands on the ridge.
    PaintDome(c, c.width() / 2, house.top - unit, unit / 2, Hex(0x6A8A70));
    PaintWater(c, {0.54F, Hex(0x4A5E54), 0.2F, 0.4F, 0.15F, 45, {}});
    PaintGround(c, {0.80F, {Hex(0x5E8A38), Hex(0x6A9440)}, 4, 0, 0.6F, kSummerHaze, 46});
    Finish(c, 0.006F, 40);
}

void WestSiberia(Canvas& c) {  // a flat taiga plain with marsh pools under a grey sky
    PaintSky(c, Sky{Hex(0x7C8EA4), Hex(0xD6DADB), 0.42F, 0.6F, 0.2F, Hex(0x201E18), 0.8F,
                    Hex(0xE6E8EA), Hex(0x8A919C), 3.0F, 51});
    PaintLand(c, {NoiseProfile(0.43F, 0.015F, 5, 52, false),
                  0.41F,
                  0.44F,
                  Hex(0x4E6050),
                  Hex(0x2E3C32),
                  Hex(0xC6CCD0),
                  0.4F,
                  10,
                  0,
                  {},
                  0.9F,
                  Hex(0x23362A),
                  53});
    PaintGround(
        c,
        {0.45F, {Hex(0x8A8A52), Hex(0x7A8048), Hex(0x968E5A)}, 1.5F, 0, 1.0F, Hex(0xC6CCD0), 54});
    // Painted over the finished ground, and only where the noise exceeds 0.6. The noise runs
    // faster in v than in u, which makes the pools wide and flat. All of them mirror about the one
    // line at 0.45.
    PaintWater(c, {0.45F, Hex(0x606E78), 0.25F, 0.5F, 0.2F, 55,
                   [](float u, float v) { return Fbm(u * 6, v * 14, 56, 4) > 0.6F; }});
    PaintTrees(c, {0.44F, 0.10F, 0.06F, 0.16F, 90, true, Hex(0x223A26), Hex(0xC6CCD0), 0.4F, 57});
    PaintReeds(c, 0.8F, 250, Hex(0x9A9060), 58);
    Finish(c, 0.02F, 50);
}

void Valdai(Canvas& c) {  // a calm lake between forested shores
    PaintSky(c, SummerSky(61, 0.46F, 0.35F));
    PaintLand(c, {NoiseProfile(0.47F, 0.06F, 3, 62, false),
                  0.41F,
                  0.48F,
                  Hex(0x5E7E5A),
                  Hex(0x33503A),
                  kSummerHaze,
                  0.3F,
                  8,
                  0,
                  {},
                  0.9F,
                  Hex(0x27452C),
                  63});
    // These stand above the water line and are painted before the lake, so they appear again in
    // the reflection.
    PaintTrees(c, {0.45F, 0.03F, 0.04F, 0.09F, 70, true, Hex(0x1F3A22), kSummerHaze, 0.25F, 64});
    PaintWater(c, {0.49F, Hex(0x3E5C74), 0.15F, 0.3F, 0.2F, 65, {}});
    Finish(c, 0.015F, 60);
}

void Novgorod(Canvas& c) {  // red kremlin walls and white churches by a river
    PaintSky(c, SummerSky(71, 0.5F, 0.5F));
    const int wallTop = c.row(0.42F);
    const int wallBottom = c.row(0.56F);
    const Box wall{0, wallTop, c.width(), wallBottom};
    PaintWall(c, wall, Hex(0xA4503A), 72, 0, {});
    for (int x = 0; x < c.width(); ++x) {  // brick courses and crenellations
        for (int y = wallTop; y < wallBottom; ++y) {
            // Marks the joints between bricks: every fourth row, and every eighth column with
            // alternate courses moved by 4. In rows 0 to 3 the upright joints are at x = 0, 8, 16,
            // and in rows 4 to 7 at 4, 12, 20.
            if (y % 4 == 0 || (x + (y / 4 % 2) * 4) % 8 == 0) {
                c.blend(x, y, Hex(0x7A3A2A), 0.5F);
            }
        }
        // Battlements 6 pixels wide with gaps of 4, standing 5 rows above the wall.
        if (x % 10 < 6) {
            for (int y = wallTop - 5; y < wallTop; ++y) {
                c.blend(x, y, Hex(0x9C4A36) * (0.8F + Random01(x, y, 73) * 0.3F), 1.0F);
            }
        }
    }
    // The towers stand at 1, 5 and 9 elevenths of the width, and the churches below at 3 and 7, in
    // the gaps between them.
    for (int tower : {1, 5, 9}) {
        const int cx = c.width() * tower / 11;
        const Box body{cx - 16, wallTop - 30, cx + 16, wallBottom};
        PaintWall(c, body, Hex(0xA85840), 74 + static_cast<std::uint32_t>(tower), 0, {});
        // The roof reads only the sides and the top of its box, so a box one row high at the
        // tower's top is enough.
        PaintGableRoof(c, Box{cx - 16, wallTop - 30, cx + 16, wallTop - 30 + 1}, 34, Hex(0x4A5A48),
                       75);
    }
    PaintChurch(c, c.width() * 3 / 11, wallTop - 8, 22, Hex(0xEDEAE0), Hex(0xD4A940));
    PaintChurch(c, c.width() * 7 / 11, wallTop - 4, 16, Hex(0xE6E2D6), Hex(0x4A6A8A));
    // The bank ends at 0.64, where the river begins. The river comes last and so mirrors bank,
    // wall, towers and churches.
    PaintGround(c, {0.56F, {Hex(0x6A9040), Hex(0x5E8A3A)}, 3, 0, 0.8F, kSummerHaze, 76}, 0.64F);
    PaintWater(c, {0.64F, Hex(0x3E586A), 0.25F, 1.0F, 0.4F, 77, {}});
    Finish(c, 0.04F, 70);
}

void EastEuropeanPlain(Canvas& c) {  // fields to the horizon under a wide clear sky
    PaintSky(c, Sky{Hex(0x3F72B8), Hex(0xCADBEA), 0.45F, 0.2F, 0.05F, Hex(0x302A1A), 0.2F,
                    Hex(0xFFFFFF), Hex(0xC0C8D4), 3.0F, 81});
    PaintGround(c, {0.45F,
                    {Hex(0xC8B464), Hex(0x7EA044), Hex(0xB09A50), Hex(0x6A9038), Hex(0xD0BE70),
                     Hex(0x8E7A4A)},
                    1.0F,
                    0.25F,
                    0.25F,
                    Hex(0xBFCCD8),
                    82});
    Finish(c, 0.01F, 80);
}

void Caucasus(Canvas& c) {  // snowy peaks above green valleys
    PaintSky(c, Sky{Hex(0x1E4E98), Hex(0xB6CCE2), 0.4F, 0.2F, 0.08F, Hex(0x403828), 0.3F,
                    Hex(0xFFFFFF), Hex(0x98A4B8), 1.2F, 91});
    // The amplitude of 0.42 lets the ridged skyline reach nearly to the top of the picture, and
    // the folded noise gives sharp peaks where the plain kind would give hills.
    PaintLand(c, {NoiseProfile(0.52F, 0.42F, 2.2F, 92, true),
                  0.12F,
                  0.55F,
                  Hex(0x8C8C90),
                  Hex(0x3E424E),
                  Hex(0xA8BAD0),
                  0.2F,
                  5,
                  0.45F,
                  Hex(0xF4F7FA),
                  0,
                  {},
                  93});
    // A snow line of 0.8 leaves snow only on about the top fifth of this nearer range, with the
    // noise moving its edge.
    PaintLand(
        c, {NoiseProfile(0.72F, 0.28F, 3.2F, 94, true), 0.45F, 0.75F, Hex(0x6E7A50), Hex(0x2E3626),
            kSummerHaze, 0.1F, 7, 0.8F, Hex(0xEEF2F4), 0.55F, Hex(0x2E4A24), 95});
    PaintLand(c, {NoiseProfile(0.95F, 0.14F, 4, 96, false),
                  0.8F,
                  1.0F,
                  Hex(0x6E9A3C),
                  Hex(0x2E4A22),
                  kSummerHaze,
                  0.0F,
                  12,
                  0,
                  {},
                  0.4F,
                  Hex(0x24421E),
                  97});
    Finish(c, 0.04F, 90);
}

void Norilsk(Canvas& c) {  // blocks of flats, smelter chimneys and smoke over a snowy plain
    PaintSky(c, Sky{Hex(0x6A7688), Hex(0xD0C8C0), 0.55F, 0.7F, 0.45F, Hex(0x40301C), 0.7F,
                    Hex(0xD8D6D4), Hex(0x7C8088), 2.0F, 101});
    PaintLand(c, {NoiseProfile(0.55F, 0.05F, 3, 102, false),
                  0.5F,
                  0.56F,
                  Hex(0xB8BCC4),
                  Hex(0x7A808C),
                  Hex(0xC8C4C0),
                  0.3F,
                  6,
                  0,
                  {},
                  0,
                  {},
                  103});
    const int ground = c.row(0.72F);
    for (int chimney = 0; chimney < 4; ++chimney) {
        const int x = c.width() * (12 + chimney * 3) / 20;
        const int top = c.row(0.22F + 0.04F * static_cast<float>(chimney % 2));
        PaintWall(c, {x - 4, top, x + 4, ground}, Hex(0x8A6A5A), 104, 0, {});
        // Bands of 5 rows repeat every 14, starting 8 rows below the mouth of the chimney.
        for (int y = top + 8; y < ground; y += 14) {  // red and white bands
            PaintWall(c, {x - 4, y, x + 4, y + 5}, Hex(0xB8412E), 105, 0, {});
        }
        PaintPlume(c, x, top, c.width() / 3, 0.9F, Hex(0xC8C4BE), 0.9F, 106 + chimney);
    }
    const std::array<Rgb, 5> facades{Hex(0xC24A3A), Hex(0xE0B040), Hex(0x4A7AB0), Hex(0x9AA0A8),
                                     Hex(0x7AA050)};
    // The blocks come after the chimneys and hide their lower parts, which places the smelter
    // behind the town.
    for (int i = 0; i < 9; ++i) {
        const int left = i * c.width() / 9 - 6;
        // Between a seventh of the picture's height and just under a sixth more, measured up from
        // the common ground line.
        const int h = c.height() / 7 + static_cast<int>(Hash(i, 0, 107) % (c.height() / 6));
        PaintWall(c, {left, ground - h, left + c.width() / 9 - 3, ground}, facades[i % 5], 108 + i,
                  6, Hex(0x303844));
    }
    PaintGround(
        c,
        {0.72F, {Hex(0xDCE0E6), Hex(0xCED4DC), Hex(0xB8B4B0)}, 2, 0.1F, 0.6F, Hex(0xC8C4C0), 109});
    Finish(c, 0.04F, 100);
}

void VolgaDelta(Canvas& c) {  // river arms winding through reed beds
    PaintSky(c, Sky{Hex(0x4C7AB8), Hex(0xE6DCC6), 0.4F, 0.7F, 0.3F, Hex(0x50401C), 0.35F,
                    Hex(0xFFF8EC), Hex(0xB0A8A4), 2.0F, 111});
    PaintGround(
        c,
        {0.40F, {Hex(0x8A8A48), Hex(0x9A9450), Hex(0x7A8044)}, 1.2F, 0, 1.3F, Hex(0xD6D0BE), 112});
    // Water lies where the noise is close to 0.5. Such a band follows a contour line of the noise,
    // which winds and branches as a river does. Its half-width grows from 0.02 at v = 0.4 to about
    // 0.09 at the bottom, and a second set of narrower arms crosses the first.
    PaintWater(c, {0.41F, Hex(0x56707E), 0.25F, 0.6F, 0.5F, 113, [](float u, float v) {
                       const float arm = Fbm(u * 2.5F, v * 1.2F, 114, 4);
                       const float width = 0.02F + (v - 0.4F) * 0.12F;
                       return std::abs(arm - 0.5F) < width ||
                              std::abs(Fbm(u * 3.5F + 9, v * 1.5F, 115, 4) - 0.5F) < width * 0.7F;
                   }});
    PaintReeds(c, 0.45F, 2200, Hex(0xA89A5A), 116);
    Finish(c, 0.035F, 110);
}

void Kamchatka(Canvas& c) {  // a snow-capped volcanic cone with a steam plume
    PaintSky(c, Sky{Hex(0x2C5EA8), Hex(0xC8D8E8), 0.55F, 0.25F, 0.15F, Hex(0x403420), 0.35F,
                    Hex(0xFFFFFF), Hex(0x9AA6B8), 2.0F, 121});
    // The skyline is flat at 0.2 within 0.025 of u = 0.52, the crater, then drops ever more gently
    // towards 0.7: a quarter of the width beyond the rim it is at about 0.52.
    const Profile cone = [](float u) {
        // Steep near the crater, spreading gently towards the foot, as a stratovolcano does.
        const float d = std::max(0.0F, std::abs(u - 0.52F) - 0.025F);
        const float shape = 0.2F + 0.5F * (1 - std::exp(-d * 4.0F));
        return shape + (Fbm(u * 30, 0.5F, 122, 3) - 0.5F) * 0.015F;
    };
    PaintLand(c, {cone,
                  0.2F,
                  0.62F,
                  Hex(0x7A6E6A),
                  Hex(0x3A3438),
                  Hex(0xA8B8CC),
                  0.15F,
                  6,
                  0.4F,
                  Hex(0xF2F5F8),
                  0,
                  {},
                  123});
    // Starts at the crater, after the cone so that it lies in front of it, and before the green
    // foreground.
    PaintPlume(c, c.column(0.52F), c.row(0.2F), c.width() / 3, 1.2F, Hex(0xF4F4F2), 1.0F, 124);
    PaintLand(c, {NoiseProfile(0.72F, 0.1F, 3, 125, false),
                  0.6F,
                  0.75F,
                  Hex(0x5E7A44),
                  Hex(0x2A3A22),
                  kSummerHaze,
                  0.1F,
                  8,
                  0,
                  {},
                  0.7F,
                  Hex(0x2E4A24),
                  126});
    PaintTrees(c, {0.78F, 0.2F, 0.06F, 0.15F, 50, false, Hex(0x3E6A2A), kSummerHaze, 0.1F, 127});
    Finish(c, 0.04F, 120);
}

void Karelia(Canvas& c) {  // dense pine forest, rocks and a dark lake
    PaintSky(c, SummerSky(131, 0.35F, 0.6F));
    PaintLand(c, {NoiseProfile(0.38F, 0.05F, 3, 132, false),
                  0.32F,
                  0.40F,
                  Hex(0x4A6450),
                  Hex(0x2A3C30),
                  kSummerHaze,
                  0.3F,
                  10,
                  0,
                  {},
                  1.0F,
                  Hex(0x203A26),
                  133});
    // Far shore trees, painted before the water so that it mirrors them.
    PaintTrees(c, {0.36F, 0.04F, 0.05F, 0.1F, 120, true, Hex(0x1E3622), kSummerHaze, 0.3F, 134});
    PaintWater(c, {0.42F, Hex(0x2E3E48), 0.25F, 1.4F, 0.5F, 135, {}});
    // The rocks cover the lower part of the lake, and the large trees painted next stand on them.
    PaintLand(c, {NoiseProfile(0.7F, 0.05F, 5, 136, true),
                  0.62F,
                  1.0F,
                  Hex(0x9A968C),
                  Hex(0x4A4844),
                  kSummerHaze,
                  0.0F,
                  14,
                  0,
                  {},
                  0.25F,
                  Hex(0x4A6A2A),
                  137});
    PaintTrees(c, {0.66F, 0.34F, 0.35F, 0.7F, 14, true, Hex(0x1A321C), kSummerHaze, 0.0F, 138});
    Finish(c, 0.06F, 130);
}

void Kislovodsk(Canvas& c) {  // white resort buildings among green hills
    PaintSky(c, SummerSky(141, 0.45F, 0.4F));
    PaintLand(c, {NoiseProfile(0.45F, 0.2F, 2.0F, 142, false),
                  0.27F,
                  0.5F,
                  Hex(0x6A9A4A),
                  Hex(0x2E5030),
                  kSummerHaze,
                  0.25F,
                  6,
                  0,
                  {},
                  0.5F,
                  Hex(0x2A5026),
                  143});
    PaintLand(c, {NoiseProfile(0.62F, 0.1F, 3, 144, false),
                  0.52F,
                  0.66F,
                  Hex(0x78A848),
                  Hex(0x365A2A),
                  kSummerHaze,
                  0.05F,
                  8,
                  0,
                  {},
                  0.55F,
                  Hex(0x2E5A24),
                  145});
    const std::array<Rgb, 3> stucco{Hex(0xF0EADC), Hex(0xE8D8B8), Hex(0xF4F0E8)};
    for (int i = 0; i < 10; ++i) {
        const int w = 20 + static_cast<int>(Hash(i, 0, 146) % 30);
        const int h = 14 + static_cast<int>(Hash(i, 1, 146) % 26);
        const int left = static_cast<int>(Hash(i, 2, 146) % static_cast<std::uint32_t>(c.width()));
        // Feet lie between 0.66 and 0.78, on the slope of the nearer hills.
        const int base = c.row(0.66F + 0.12F * Random01(i, 3, 146));
        const Box wall{left, base - h, left + w, base};
        PaintWall(c, wall, stucco[i % 3], 147 + i, 6, Hex(0x485868));
        PaintGableRoof(c, wall, h / 3, Hex(0xA8483A), 148 + i);
    }
    PaintTrees(c, {0.7F, 0.3F, 0.08F, 0.2F, 22, false, Hex(0x3A6628), kSummerHaze, 0, 149});
    Finish(c, 0.04F, 140);
}

void Crimea(Canvas& c) {  // limestone cliffs dropping into a blue sea
    PaintSky(c, Sky{Hex(0x2A64B4), Hex(0xC4DCEE), 0.32F, 0.7F, 0.1F, Hex(0x403828), 0.2F,
                    Hex(0xFFFFFF), Hex(0xA8B4C6), 1.5F, 151});
    // The cliff top is at 0.12 on the left and falls to 0.34 between u = 0.45 and 0.62, close to
    // the sea horizon at 0.33. The noise moves it by up to 0.025 either way.
    const Profile cliff = [](float u) {
        const float wall = 0.12F + SmoothStep(0.45F, 0.62F, u) * 0.22F;
        return wall + (Fbm(u * 12, 0.5F, 152, 5) - 0.5F) * 0.05F;
    };
    // Painted before the cliff, which then fills every column down to the bottom. Most of the
    // visible sea is painted again by the loop below.
    PaintWater(c, {0.33F, Hex(0x1E5A8E), 0.55F, 1.2F, 0.6F, 153, {}});
    PaintLand(c, {cliff,
                  0.1F,
                  1.0F,
                  Hex(0xD8CDB4),
                  Hex(0x7A6E5C),
                  kSummerHaze,
                  0.05F,
                  8,
                  0,
                  {},
                  0.2F,
                  Hex(0x4A6A30),
                  154});
    // The sea runs under the cliff from the right: cut the cliff back along its foot.
    for (int y = c.row(0.34F); y < c.height(); ++y) {
        const float v = c.v(y);
        // The shoreline runs from the middle of the picture at the horizon to about 0.8 of the
        // width at the bottom, with the noise moving it by up to 0.04.
        const float edge = 0.5F + (v - 0.34F) * 0.45F + (Fbm(v * 20, 3, 155, 4) - 0.5F) * 0.08F;
        const float strata = Fbm(v * 3, 7, 157, 3) * 8;
        for (int x = 0; x < c.column(edge); ++x) {  // bedding planes and cracks in the limestone
            const float bed = std::sin(v * 140 + strata + c.u(x) * 3) * 0.5F + 0.5F;
            const float crack = SmoothStep(0.85F, 0.95F, RidgedFbm(c.sx(x) * 25, v * 3, 158, 3));
            // Darkens or lightens the cliff already on the canvas instead of replacing it, so the
            // light and the plants from PaintLand remain visible.
            c.at(x, y) = c.at(x, y) * (0.9F + bed * 0.15F - crack * 0.25F);
        }
        for (int x = c.column(edge); x < c.width(); ++x) {
            const float waves = Fbm(c.sx(x) * 14, v * 60, 156, 4);
            Rgb sea = Mix(Hex(0x2A6EA6), Hex(0x0E3A66), Clamp01((v - 0.34F) * 1.6F));
            sea = sea * (0.85F + waves * 0.3F);
            // The falling edges make this 1 right at the shore and 0 from 0.015 of the width
            // outwards; the second term adds weaker whitecaps on the highest waves.
            const float foam =
                SmoothStep(0.015F, 0.0F, c.u(x) - edge) + SmoothStep(0.78F, 0.9F, waves) * 0.4F;
            c.at(x, y) = Mix(sea, Hex(0xF0F4F6), Clamp01(foam));
        }
    }
    Finish(c, 0.03F, 150);
}

void MiddleUrals(Canvas& c) {  // low worn mountains under forest, ridge after ridge
    PaintSky(c, Sky{Hex(0x5878A8), Hex(0xE6D8C0), 0.4F, 0.3F, 0.3F, Hex(0x5A4020), 0.45F,
                    Hex(0xFCF0E0), Hex(0x9A98A4), 2.2F, 161});
    const Rgb haze = Hex(0xB8C0CC);
    // Four ridges follow from far to near, with haze falling through 0.5, 0.32 and 0.12 to 0.
    // Their order matters, as each covers the foot of the one before.
    PaintLand(c, {NoiseProfile(0.42F, 0.10F, 2.0F, 162, false),
                  0.32F,
                  0.45F,
                  Hex(0x7A8CA0),
                  Hex(0x5A6A80),
                  haze,
                  0.5F,
                  5,
                  0,
                  {},
                  0.6F,
                  Hex(0x3E5060),
                  163});
    PaintLand(c, {NoiseProfile(0.52F, 0.12F, 2.5F, 164, false),
                  0.40F,
                  0.56F,
                  Hex(0x5A7460),
                  Hex(0x34463C),
                  haze,
                  0.32F,
                  7,
                  0,
                  {},
                  0.85F,
                  Hex(0x2A4032),
                  165});
    PaintLand(c, {NoiseProfile(0.66F, 0.12F, 3.0F, 166, false),
                  0.54F,
                  0.7F,
                  Hex(0x4E6E40),
                  Hex(0x26381E),
                  haze,
                  0.12F,
                  9,
                  0,
                  {},
                  0.9F,
                  Hex(0x22381E),
                  167});
    PaintLand(c, {NoiseProfile(0.85F, 0.1F, 4.0F, 168, true),
                  0.75F,
                  1.0F,
                  Hex(0x8A8672),
                  Hex(0x3E3C30),
                  haze,
                  0.0F,
                  12,
                  0,
                  {},
                  0.7F,
                  Hex(0x243A1E),
                  169});
    PaintTrees(c, {0.8F, 0.2F, 0.12F, 0.3F, 30, true, Hex(0x1C3420), haze, 0.1F, 170});
    Finish(c, 0.05F, 160);
}

// Connects a public name with its paint function. A new scene needs only its function and an entry
// in kScenes; the name list is built from that table.
struct Scene {
    std::string_view name;
    void (*paint)(Canvas&);
};

// In the order of the window set.
constexpr std::array kScenes{
    Scene{"Frm1", Landscape},     Scene{"Form1", Arkhangelsk},       Scene{"Form2", Bashkiria},
    Scene{"Form3", Bogoroditsk},  Scene{"Form4", WestSiberia},       Scene{"Form5", Valdai},
    Scene{"Form6", Novgorod},     Scene{"Form7", EastEuropeanPlain}, Scene{"Form8", Caucasus},
    Scene{"Form9", Norilsk},      Scene{"Form10", VolgaDelta},       Scene{"Form11", Kamchatka},
    Scene{"Form12", Karelia},     Scene{"Form13", Kislovodsk},       Scene{"Form14", Crimea},
    Scene{"Form15", MiddleUrals},
};

// A function rather than a lambda called in place, which cppcheck cannot parse.
constexpr std::array<std::string_view, kScenes.size()> MakeNames() {
    // Takes its size from the table, so the list cannot fall out of step with it.
    std::array<std::string_view, kScenes.size()> names{};
    for (std::size_t i = 0; i < kScenes.size(); ++i) {
        names[i] = kScenes[i].name;
    }
    return names;
}

constexpr auto kNames = MakeNames();

}  // namespace

// The span refers to the constant kNames, which lives as long as the program, so callers may keep
// it. The order is that of kScenes.
std::span<const std::string_view> SceneNames() {
    return kNames;
}

// The name must match an entry exactly, including case. The same name and size give the same
// picture on each call, since nothing is kept between calls. An unknown name or a size that is not
// positive throws std::invalid_argument before anything is painted.
Raster RenderScene(std::string_view name, int width, int height) {
    const auto scene = std::find_if(kScenes.begin(), kScenes.end(),
                                    [&](const Scene& s) { return s.name == name; });
    if (scene == kScenes.end()) {
        throw std::invalid_argument("no scene named " + std::string(name));
    }
    // Checked before the Canvas exists, because its pixel count, its coordinate divisions and the
    // clamping in at() all rely on positive dimensions.
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("a scene needs a positive size");
    }
    Canvas canvas(width, height);
    scene->paint(canvas);
    return canvas.toRaster();
}

}  // namespace pictures
