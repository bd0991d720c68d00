// forms::ApplicationIcon and the icon-file reader under it: the pixmaps show the drawing (blue
// title bar, white client area, transparent corners), every image decodes as Qt's own ICO reader
// decodes it, and broken files fail with a reason that names the image.
#include "forms/window_icon.h"

#include "embedded_icon.h"
#include "source_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kIconPath = "assets/icon/rossiya.ico";

// QPixmap needs a QGuiApplication, so one is made for the whole suite and destroyed in
// TearDownTestSuite(), before static objects are. The IconFileReader tests use plain TEST, since
// they work on bytes alone.
class WindowIconTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // CTest sets the platform; this keeps a run by hand off the display too.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // QGuiApplication needs argc and argv to stay valid for its whole lifetime, so they are
        // static rather than plain locals of this function.
        static int argc = 1;
        static char name[] = "window_icon_test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { application_.reset(); }

  private:
    static inline std::unique_ptr<QGuiApplication> application_;
};

std::string Describe(QRgb pixel) {
    char text[32];
    // The text takes 20 characters, such as "#FF000080 (AARRGGBB)", and fits the buffer with its
    // end mark.
    std::snprintf(text, sizeof text, "#%08X (AARRGGBB)", static_cast<unsigned>(pixel));
    return text;
}

// Accepts a range instead of one shade: opaque, blue at least 0x80, red and green below 0x40.
// 0xFF000080 passes, while white fails on its red.
bool IsBlue(QRgb pixel) {
    return qAlpha(pixel) == 255 && qBlue(pixel) >= 0x80 && qRed(pixel) < 0x40 &&
           qGreen(pixel) < 0x40;
}

TEST_F(WindowIconTest, ApplicationIconHasA16And32PixelPixmap) {
    const QIcon icon = forms::ApplicationIcon();
    ASSERT_FALSE(icon.isNull()) << "forms::ApplicationIcon() returned a null icon";
    QList<QSize> sizes = icon.availableSizes();
    // Sorted by area, 256 before 1024, so the check does not depend on the order in which the icon
    // lists its sizes.
    std::sort(sizes.begin(), sizes.end(),
              [](QSize a, QSize b) { return a.width() * a.height() < b.width() * b.height(); });
    ASSERT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

// Places in the drawing, in pixels from the top-left corner, for each size.
struct Landmarks {
    int size;
    QPoint transparentCorners[3];
    QPoint titleBar;
    QPoint closeBoxFace;
    QPoint closeBoxCross;
    QPoint clientArea;
    QPoint frame;
    QPoint shadow;
};
// The 16-pixel places are not the 32-pixel ones halved: the close box cross is at (24, 6) in one
// and (9, 4) in the other, so each size has its own row.
constexpr Landmarks kLandmarks[] = {
    {32, {{0, 0}, {31, 0}, {31, 31}}, {5, 5}, {21, 3}, {24, 6}, {15, 20}, {1, 15}, {30, 15}},
    {16, {{0, 0}, {15, 0}, {15, 15}}, {3, 3}, {7, 2}, {9, 4}, {7, 10}, {1, 10}, {14, 10}},
};

TEST_F(WindowIconTest, PixmapsShowTheWindowDrawing) {
    const QIcon icon = forms::ApplicationIcon();
    for (const Landmarks& at : kLandmarks) {
        // A device pixel ratio of 1.0 keeps the pixmap at at.size pixels, so landmarks are true
        // pixel positions. Converting to ARGB32 gives a known format with alpha for the checks.
        const QImage image = icon.pixmap(QSize(at.size, at.size), 1.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        const std::string where = std::to_string(at.size) + "x" + std::to_string(at.size);
        ASSERT_EQ(image.size(), QSize(at.size, at.size)) << where << " pixmap size";
        for (const QPoint corner : at.transparentCorners) {
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0)
                << where << ": corner (" << corner.x() << ", " << corner.y()
                << ") should be masked out, is " << Describe(image.pixel(corner));
        }
        EXPECT_TRUE(IsBlue(image.pixel(at.titleBar)))
            << where << ": title bar is " << Describe(image.pixel(at.titleBar));
        EXPECT_EQ(image.pixel(at.clientArea), qRgb(255, 255, 255))
            << where << ": client area is " << Describe(image.pixel(at.clientArea));
        EXPECT_EQ(image.pixel(at.frame), qRgb(0, 0, 0))
            << where << ": frame is " << Describe(image.pixel(at.frame));
        EXPECT_EQ(image.pixel(at.closeBoxCross), qRgb(0, 0, 0))
            << where << ": cross of the close box is " << Describe(image.pixel(at.closeBoxCross));
        // Grey means equal red, green and blue. The face must lie above 0x80 and below 0xFF, the
        // shadow above 0 and up to 0x80, so the ranges do not overlap: 0xC0 passes as face, 0x80
        // as shadow.
        const QRgb face = image.pixel(at.closeBoxFace);
        EXPECT_TRUE(qAlpha(face) == 255 && qRed(face) == qGreen(face) &&
                    qGreen(face) == qBlue(face) && qRed(face) > 0x80 && qRed(face) < 0xFF)
            << where << ": close box face should be light grey, is " << Describe(face);
        const QRgb shadow = image.pixel(at.shadow);
        EXPECT_TRUE(qAlpha(shadow) == 255 && qRed(shadow) == qGreen(shadow) &&
                    qGreen(shadow) == qBlue(shadow) && qRed(shadow) > 0 && qRed(shadow) <= 0x80)
            << where << ": shadow should be dark grey, is " << Describe(shadow);
    }
}

// Qt's ICO image plugin is an independent reader of the same file; the program does not use it
// so that start-up loads no plugin, but every pixel must come out the same.
TEST_F(WindowIconTest, BuiltInFileDecodesAsQtsIcoReaderDecodesTheCommittedFile) {
    const forms::IconFileResult decoded = forms::ReadIconFile(icon::kIconFile);
    ASSERT_EQ(decoded.failure, "");
    ASSERT_EQ(decoded.images.size(), 3U);

    const std::vector<std::uint8_t> file = testing_files::ReadSourceFile(kIconPath);
    QByteArray bytes(reinterpret_cast<const char*>(file.data()),
                     static_cast<qsizetype>(file.size()));
    // The buffer keeps a pointer to bytes, and the reader one to the buffer, so both must outlive
    // the reading.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    ASSERT_TRUE(reader.canRead()) << "Qt's ICO reader cannot read " << kIconPath << ": "
                                  << reader.errorString().toStdString();
    ASSERT_EQ(reader.imageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        // Both images are brought to ARGB32 before comparing, so differences in how each reader
        // stores its pixels do not count.
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull())
            << "Qt's ICO reader, image " << i + 1 << ": " << reader.errorString().toStdString();
        const QImage actual = decoded.images[static_cast<std::size_t>(i)].image.convertToFormat(
            QImage::Format_ARGB32);
        ASSERT_EQ(actual.size(), expected.size()) << "image " << i + 1;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb want = expected.pixel(x, y);
                const QRgb got = actual.pixel(x, y);
                // Transparent pixels match whatever colour each reader leaves under them.
                const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : want == got;
                ASSERT_TRUE(same) << "image " << i + 1 << ", pixel (" << x << ", " << y
                                  << "): decoded " << Describe(got) << ", Qt's reader "
                                  << Describe(want);
            }
        }
    }
    // The images stay in directory order: a 1-bit one first, then the 4-bit 32x32 and 16x16 ones.
    EXPECT_EQ(decoded.images[0].bitsPerPixel, 1);
    EXPECT_EQ(decoded.images[1].bitsPerPixel, 4);
    EXPECT_EQ(decoded.images[2].bitsPerPixel, 4);
}

// The built-in file with one change, for the failure cases.
std::vector<std::uint8_t> BuiltInFile() {
    return {icon::kIconFile, icon::kIconFile + icon::kIconFileLength};
}

// A failure must return no images at all, even when those before the broken one could be read. The
// phrases are matched as substrings, so the rest of the wording may change.
void ExpectFailureMentions(const std::vector<std::uint8_t>& file,
                           const std::vector<std::string>& phrases, const char* change) {
    const forms::IconFileResult result = forms::ReadIconFile(file);
    EXPECT_TRUE(result.images.empty()) << change << ": images were returned";
    ASSERT_FALSE(result.failure.empty()) << change << ": no failure reported";
    for (const std::string& phrase : phrases) {
        EXPECT_NE(result.failure.find(phrase), std::string::npos)
            << change << ": failure \"" << result.failure << "\" does not mention \"" << phrase
            << "\"";
    }
}

TEST(IconFileReader, TruncatedFileFailsNamingTheLastImage) {
    std::vector<std::uint8_t> file = BuiltInFile();
    // The third image's data ends the file, so losing one byte damages that image and leaves the
    // first two whole.
    file.resize(file.size() - 1);
    ExpectFailureMentions(file, {"image 3 of 3 (16x16)", "past the end"}, "last byte cut off");
}

TEST(IconFileReader, CursorFileIsRejected) {
    std::vector<std::uint8_t> file = BuiltInFile();
    file[2] = 2;  // resource type 2: cursor
    ExpectFailureMentions(file, {"not an icon file"}, "type set to cursor");
}

TEST(IconFileReader, FileCutInsideTheDirectoryFails) {
    std::vector<std::uint8_t> file = BuiltInFile();
    // Three entries need 6 + 3 * 16 = 54 bytes. Twenty bytes keep the 6-byte header with its count
    // of 3 and 14 bytes of the first entry, so the count is readable but the directory is not
    // complete.
    file.resize(20);
    ExpectFailureMentions(file, {"icon directory of 3 entries"}, "cut after 20 bytes");
}

TEST(IconFileReader, BitmapHeaderThatDisagreesWithTheDirectoryFails) {
    std::vector<std::uint8_t> file = BuiltInFile();
    // Skips the 6-byte header and the first 16-byte entry; the image offset is at byte 12 of the
    // second entry, so it is read from byte 34.
    const std::size_t secondImage = testing_files::U32At(file, 6 + 16 + 12);
    file[secondImage + 8] = 32;  // height 32 instead of 64: the AND mask would be missing
    ExpectFailureMentions(file, {"image 2 of 3 (32x32)", "32x32", "32x64"},
                          "image 2's bitmap height halved");
}

TEST(IconFileReader, UnsupportedBitDepthFails) {
    std::vector<std::uint8_t> file = BuiltInFile();
    // The first entry's offset field is at 6 + 12 = 18; byte 14 of the bitmap header it leads to
    // is the low byte of the bit count, which changes from 1 to 24.
    const std::size_t firstImage = testing_files::U32At(file, 6 + 12);
    file[firstImage + 14] = 24;
    ExpectFailureMentions(file, {"image 1 of 3", "24 bits per pixel"}, "image 1 set to 24 bpp");
}

}  // namespace
