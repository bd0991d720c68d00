// The built-in JPEG streams, in window-set order, for the benchmark programs.
#pragma once

#include "embedded_pictures.h"

#include <array>

namespace bench {

// Form1 ... Form15: the photographs that one press of "Все" decodes.
inline const std::array<const forms::EmbeddedPicture*, 15> kPressStreams = {
    &pictures::Form1,  &pictures::Form2,  &pictures::Form3,  &pictures::Form4,  &pictures::Form5,
    &pictures::Form6,  &pictures::Form7,  &pictures::Form8,  &pictures::Form9,  &pictures::Form10,
    &pictures::Form11, &pictures::Form12, &pictures::Form13, &pictures::Form14, &pictures::Form15,
};

// Frm1 and Form1 ... Form15: all sixteen.
inline const std::array<const forms::EmbeddedPicture*, 16> kAllStreams = {
    &pictures::Frm1,   &pictures::Form1,  &pictures::Form2,  &pictures::Form3,
    &pictures::Form4,  &pictures::Form5,  &pictures::Form6,  &pictures::Form7,
    &pictures::Form8,  &pictures::Form9,  &pictures::Form10, &pictures::Form11,
    &pictures::Form12, &pictures::Form13, &pictures::Form14, &pictures::Form15,
};

}  // namespace bench
