/*
 * Describes a fixed set of sixteen windows entirely as constant tables and hands them out through
 * one function. The data is layered: control arrays feed the rows of kDescriptions, and kKinds
 * adds an interface identity and an optional click handler to the address of each row. The link
 * between the two tables is the array index, so a row moved in one has to move in the other. Row
 * order is also behaviour, because ShowAllWindows walks the kinds in set order, and its handler is
 * attached to the first kind alone.
 */
#include "windows/window_set.h"

#include "embedded_pictures.h"
#include "forms/cp1251.h"
#include "windows/show_all_windows.h"

#include <array>

namespace windows {
namespace {

using forms::ControlDescription;
using forms::ControlKind;
using forms::FormDescription;
using namespace forms::literals;

// Shared by all sixteen rows of kDescriptions, so the tables fix the size of each window but leave
// its position on the screen to Windows.
constexpr auto kDefaultPlace = forms::StartPosition::WindowsDefault;

// "MS Sans Serif", 12 points, italic, normal weight, Cyrillic character set.
constexpr forms::FontRecord kCmd1Font{
    .characterSet = 204,
    .italic = true,
    .underline = false,
    .strikethrough = false,
    .weight = 400,
    .size = 120000,
    .faceName = "MS Sans Serif",
};

// Sizes and positions in twips (1440 to the inch).
constexpr ControlDescription PushButton(std::string_view name, std::string_view text,
                                        std::int16_t left, std::int16_t top, std::int16_t width,
                                        std::int16_t height, std::int16_t tabOrder,
                                        forms::FontRecord font) {
    // The values are matched to the fields of ControlDescription by position, so a reordering of
    // that struct must be repeated here and in PictureBox. A button passes a null picture and
    // false for stretching. For Cmd1 the right edge is 3960 + 732 = 4692 and the bottom edge 3120
    // + 372 = 3492, which keeps it inside the 4716 by 3564 client area of Frm1.
    return {name, ControlKind::PushButton, text, nullptr, left, top, width, height, tabOrder, font,
            false};
}

// Every picture box is named Image1 and stretches its picture over its rectangle.
constexpr ControlDescription PictureBox(const forms::EmbeddedPicture& picture, std::int16_t left,
                                        std::int16_t top, std::int16_t width, std::int16_t height) {
    // The description keeps the address of the picture, not its pixels, so the argument has to be
    // an object that outlives the tables; a temporary would leave a dangling pointer. Text and
    // font stay empty, and the tab order is 0 because the box is the sole control of its window.
    return {"Image1", ControlKind::PictureBox, {}, &picture, left, top, width, height, 0, {}, true};
}

// The one control of each window.            picture          left  top  width height
const ControlDescription kFrm1Controls[] = {
    PushButton("Cmd1", "Все"_cp1251, 3960, 3120, 732, 372, 0, kCmd1Font)};
// The box need not match the client area given in kDescriptions. Here it is 4812 wide against
// 4752, so 60 twips reach past the right edge, while its height of 3372 against 3396 leaves a
// strip of 24 twips below it. Changing either table alone shifts these margins.
const ControlDescription kForm1Controls[] = {PictureBox(pictures::Form1, 0, 0, 4812, 3372)};
const ControlDescription kForm2Controls[] = {PictureBox(pictures::Form2, 0, 0, 4812, 3972)};
// Smaller than its client area of 4704 by 3768 both ways, leaving 12 twips free on the right and
// 36 below.
const ControlDescription kForm3Controls[] = {PictureBox(pictures::Form3, 0, 0, 4692, 3732)};
const ControlDescription kForm4Controls[] = {PictureBox(pictures::Form4, 0, 0, 4692, 3492)};
const ControlDescription kForm5Controls[] = {PictureBox(pictures::Form5, 0, 0, 4692, 3492)};
// The one box that does not start at the top: 120 twips stay free above it, and its bottom edge at
// 120 + 3132 = 3252 leaves 48 of the 3300 twips of client height below.
const ControlDescription kForm6Controls[] = {PictureBox(pictures::Form6, 0, 120, 4812, 3132)};
const ControlDescription kForm7Controls[] = {PictureBox(pictures::Form7, 0, 0, 4812, 3612)};
const ControlDescription kForm8Controls[] = {PictureBox(pictures::Form8, 0, 0, 4812, 3612)};
const ControlDescription kForm9Controls[] = {PictureBox(pictures::Form9, 0, 0, 4812, 3492)};
const ControlDescription kForm10Controls[] = {PictureBox(pictures::Form10, 0, 0, 4812, 3492)};
const ControlDescription kForm11Controls[] = {PictureBox(pictures::Form11, 0, 0, 4812, 3372)};
const ControlDescription kForm12Controls[] = {PictureBox(pictures::Form12, 0, 0, 4692, 3252)};
const ControlDescription kForm13Controls[] = {PictureBox(pictures::Form13, 0, 0, 4812, 3492)};
// The height equals the client height of 3252 exactly, so only the width overhangs, by 4812 - 4776
// = 36 twips.
const ControlDescription kForm14Controls[] = {PictureBox(pictures::Form14, 0, 0, 4812, 3252)};
const ControlDescription kForm15Controls[] = {PictureBox(pictures::Form15, 0, 0, 4692, 3372)};

// clang-format off
// The sixteen windows in set order.
//  name      title                                         background       client width, height (twips)
const std::array<FormDescription, 16> kDescriptions = {{
    {"Frm1",   "Россия"_cp1251,                             &pictures::Frm1, 4716, 3564, kDefaultPlace, kFrm1Controls},
    {"Form1",  "Архангельск"_cp1251,                        nullptr,         4752, 3396, kDefaultPlace, kForm1Controls},
    {"Form2",  "Башкирия"_cp1251,                           nullptr,         4740, 3912, kDefaultPlace, kForm2Controls},
    {"Form3",  "Богородицк"_cp1251,                         nullptr,         4704, 3768, kDefaultPlace, kForm3Controls},
    {"Form4",  "Западная Сибирь"_cp1251,                    nullptr,         4716, 3540, kDefaultPlace, kForm4Controls},
    {"Form5",  "Валдай"_cp1251,                             nullptr,         4716, 3432, kDefaultPlace, kForm5Controls},
    {"Form6",  "Великий Новгород"_cp1251,                   nullptr,         4776, 3300, kDefaultPlace, kForm6Controls},
    {"Form7",  "Восточно-Европейская равнина"_cp1251,       nullptr,         4752, 3660, kDefaultPlace, kForm7Controls},
    {"Form8",  "Кавказ"_cp1251,                             nullptr,         4764, 3648, kDefaultPlace, kForm8Controls},
    {"Form9",  "Город Норильск"_cp1251,                     nullptr,         4752, 3468, kDefaultPlace, kForm9Controls},
    {"Form10", "Дельта Волги"_cp1251,                       nullptr,         4776, 3528, kDefaultPlace, kForm10Controls},
    {"Form11", "Камчатка"_cp1251,                           nullptr,         4740, 3408, kDefaultPlace, kForm11Controls},
    {"Form12", "Карелия"_cp1251,                            nullptr,         4728, 3288, kDefaultPlace, kForm12Controls},
    {"Form13", "Кисловодск"_cp1251,                         nullptr,         4752, 3420, kDefaultPlace, kForm13Controls},
    {"Form14", "Крым"_cp1251,                               nullptr,         4776, 3252, kDefaultPlace, kForm14Controls},
    {"Form15", "Средний Урал"_cp1251,                       nullptr,         4752, 3360, kDefaultPlace, kForm15Controls},
}};

// Each kind's description, interface identity and click handler; only Frm1's button has one.
const std::array<forms::WindowKind, 16> kKinds = {{
    {&kDescriptions[0],  {0xD726CF3F, 0xF7AF, 0x4BD6, {0xAB, 0xBE, 0x4D, 0x7C, 0x51, 0x36, 0x3B, 0xE7}}, &ShowAllWindows},
    {&kDescriptions[1],  {0x815FD110, 0x34D2, 0x4B6A, {0xAA, 0xA2, 0x92, 0xCD, 0x2C, 0x1D, 0x45, 0xD9}}, nullptr},
    {&kDescriptions[2],  {0x37D64CBA, 0x5397, 0x454A, {0xA2, 0xE4, 0x65, 0xF7, 0x93, 0xEC, 0x8F, 0x48}}, nullptr},
    {&kDescriptions[3],  {0x1EF83F00, 0xE322, 0x421C, {0xB5, 0xEF, 0x7C, 0x70, 0x71, 0x9C, 0x36, 0x69}}, nullptr},
    {&kDescriptions[4],  {0x1296D74A, 0x4AD1, 0x415E, {0xAC, 0x7A, 0x78, 0xEB, 0x4D, 0xFC, 0x40, 0xAE}}, nullptr},
    {&kDescriptions[5],  {0x1A35BD8F, 0x389B, 0x4BE9, {0xAB, 0x79, 0xE1, 0xC3, 0xF6, 0xCD, 0xFA, 0xF7}}, nullptr},
    {&kDescriptions[6],  {0x0627D53B, 0xD3A2, 0x458C, {0x8C, 0x28, 0x7A, 0x22, 0x92, 0x94, 0xD2, 0xB8}}, nullptr},
    {&kDescriptions[7],  {0x1D014CF0, 0x75DC, 0x42AB, {0x98, 0xA6, 0xA0, 0x7B, 0xD1, 0x48, 0xC3, 0x40}}, nullptr},
    {&kDescriptions[8],  {0x7CA80633, 0xECAB, 0x4372, {0xB3, 0xC5, 0x6F, 0xE8, 0x19, 0xE4, 0x56, 0xA2}}, nullptr},
    {&kDescriptions[9],  {0x1C51D160, 0x62F8, 0x4C91, {0xAF, 0xA8, 0x36, 0xE5, 0xEF, 0x4D, 0x04, 0x08}}, nullptr},
    {&kDescriptions[10], {0xEA4F118E, 0x80E2, 0x403F, {0xA1, 0xB1, 0x97, 0x61, 0x96, 0x8C, 0x31, 0xDF}}, nullptr},
    {&kDescriptions[11], {0xC32A0535, 0xA580, 0x4861, {0x8F, 0x9C, 0x5C, 0xAD, 0xED, 0xAD, 0xDD, 0x0D}}, nullptr},
    {&kDescriptions[12], {0x1CAB06F4, 0xCB36, 0x4D14, {0xA9, 0xBD, 0x43, 0x6C, 0x60, 0xEA, 0x27, 0xC0}}, nullptr},
    {&kDescriptions[13], {0x8F4DF2D7, 0x3C2D, 0x4E20, {0x9A, 0xA5, 0x8E, 0x53, 0x99, 0xAB, 0x8D, 0x75}}, nullptr},
    {&kDescriptions[14], {0xB2E79C5B, 0x9746, 0x4E94, {0x84, 0x81, 0x98, 0x1C, 0x0F, 0xBB, 0x1E, 0xEE}}, nullptr},
    {&kDescriptions[15], {0xD7B02653, 0x2915, 0x4611, {0x89, 0x22, 0x96, 0xD3, 0x86, 0x9A, 0xC6, 0x01}}, nullptr},
}};
// clang-format on

}  // namespace

// Everything the result leads to has static storage: kinds point to descriptions, and descriptions
// refer to control arrays, so those pointers stay valid after the return. A new window needs a
// control array, a row in kDescriptions, a row at the same index in kKinds, and both array sizes
// raised from 16, since a seventeenth row does not compile otherwise.
forms::WindowSet BuiltInWindowSet() {
    return {kKinds, 0};
}

}  // namespace windows
