// The built-in window set keeps the rules every window set must keep, and its texts survive the
// trip through code page 1251.
#include "windows/window_set.h"
#include "forms/cp1251.h"
#include "windows/show_all_windows.h"

#include <gtest/gtest.h>
#include <QString>

#include <set>
#include <string>

using namespace forms::literals;

TEST(Cp1251, LiteralsBecomeSingleByteText) {
    // UTF-8 spends two bytes on each of these letters; the literal must yield one, so three
    // letters equal three bytes.
    EXPECT_EQ("Все"_cp1251, std::string_view("\xC2\xF1\xE5"));
    // Ё and ё sit at 0xA8 and 0xB8, outside the run from 0xC0 to 0xFF that holds the other Russian
    // letters.
    EXPECT_EQ("Ёж ё-1"_cp1251, std::string_view("\xA8\xE6 \xB8-1"));
    EXPECT_EQ("Восточно-Европейская равнина"_cp1251.size(), 28u);
}

TEST(Cp1251, DecodesEveryByte) {
    std::string cyrillic;
    // The counter is an int because an 8-bit one could not pass 0xFF to end the loop. These 64
    // bytes are А to я in order, without Ё and ё.
    for (int byte = 0xC0; byte <= 0xFF; ++byte) {
        cyrillic.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(forms::DecodeCp1251(cyrillic),
              QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"));
    EXPECT_EQ(forms::DecodeCp1251("\xA8\xB8\xB9 ok"), QStringLiteral("Ёё№ ok"));
    // 0x98 has no character in code page 1251, so it must show up as the replacement character and
    // not vanish.
    EXPECT_EQ(forms::DecodeCp1251("\x98"), QString(QChar(0xFFFD)));
}

TEST(WindowSet, KeepsTheRulesOfAWindowSet) {
    const forms::WindowSet set = windows::BuiltInWindowSet();
    ASSERT_EQ(set.kinds.size(), 16u);
    EXPECT_EQ(set.startWindow, 0u);
    EXPECT_EQ(set.kinds[0].description->name, "Frm1");

    std::set<std::string_view> names;
    std::set<const std::uint8_t*> pictures;
    std::set<std::string> interfaceIds;
    // Zero passes, so a control may touch the window's edge: 0 and 24 pass, 18 and -12 fail.
    const auto wholeTwips = [](int value) { return value >= 0 && value % 12 == 0; };
    for (std::size_t k = 0; k < set.kinds.size(); ++k) {
        const forms::WindowKind& kind = set.kinds[k];
        const forms::FormDescription& description = *kind.description;
        SCOPED_TRACE(std::string(description.name));
        EXPECT_TRUE(names.insert(description.name).second) << "window name used twice";
        EXPECT_TRUE(interfaceIds.insert(forms::ToString(kind.interfaceId)).second);
        const QString title = forms::DecodeCp1251(description.title);
        EXPECT_GE(title.size(), 4);
        EXPECT_LE(title.size(), 28);
        EXPECT_TRUE(wholeTwips(description.clientWidth) && wholeTwips(description.clientHeight));
        EXPECT_EQ(description.startPosition, forms::StartPosition::WindowsDefault);

        ASSERT_EQ(description.controls.size(), 1u);
        const forms::ControlDescription& control = description.controls[0];
        EXPECT_TRUE(wholeTwips(control.left) && wholeTwips(control.top) &&
                    wholeTwips(control.width) && wholeTwips(control.height));
        // The start window carries its picture as a background, the others in their picture box;
        // the checks after the branch serve both.
        const forms::EmbeddedPicture* picture = nullptr;
        if (k == 0) {
            EXPECT_EQ(control.kind, forms::ControlKind::PushButton);
            EXPECT_EQ(control.name, "Cmd1");
            EXPECT_EQ(kind.onClick, &windows::ShowAllWindows);
            picture = description.backgroundPicture;
        } else {
            EXPECT_EQ(control.kind, forms::ControlKind::PictureBox);
            EXPECT_EQ(control.name, "Image1");
            EXPECT_TRUE(control.stretch);
            EXPECT_EQ(description.backgroundPicture, nullptr);
            EXPECT_EQ(kind.onClick, nullptr) << "only the start window's button runs code";
            picture = control.picture;
        }
        ASSERT_NE(picture, nullptr);
        // Compares addresses, so it catches two windows sharing one array but not two equal
        // copies.
        EXPECT_TRUE(pictures.insert(picture->bytes).second) << "picture held twice";
        // Stops the test on a short picture, because byteLength - 2 would wrap around below 2. The
        // bytes checked next are JPEG's start marker FF D8 and end marker FF D9.
        ASSERT_GE(picture->byteLength, 4u);
        EXPECT_EQ(picture->bytes[0], 0xFF);
        EXPECT_EQ(picture->bytes[1], 0xD8);
        EXPECT_EQ(picture->bytes[picture->byteLength - 2], 0xFF);
        EXPECT_EQ(picture->bytes[picture->byteLength - 1], 0xD9);
    }
}
