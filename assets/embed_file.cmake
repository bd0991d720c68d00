# Build-time script: writes a C++ source that holds one file as a read-only byte array, and a
# header that declares it with its length, so that nothing reads the file at run time.
#
#   cmake -DINPUT=FILE -DSOURCE=OUT.cpp -DHEADER=OUT.h -DNAMESPACE=NS -DSYMBOL=NAME
#         -P embed_file.cmake
foreach(argument INPUT SOURCE HEADER NAMESPACE SYMBOL)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "embed_file.cmake: -D${argument}=... is missing")
    endif()
endforeach()

file(SIZE "${INPUT}" byte_count)
if(byte_count EQUAL 0)
    message(FATAL_ERROR "embed_file.cmake: ${INPUT} is empty")
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake's regular expressions have no counted repetition).
string(REPEAT "0x..," 16 line_of_bytes)
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n" bytes "${bytes}")

file(RELATIVE_PATH input_name "${CMAKE_CURRENT_LIST_DIR}/.." "${INPUT}")
get_filename_component(header_name "${HEADER}" NAME)
set(banner "// Generated from ${input_name} by assets/embed_file.cmake; do not edit.")
file(WRITE "${HEADER}" "${banner}
#pragma once

#include <cstddef>
#include <cstdint>

namespace ${NAMESPACE} {

inline constexpr std::size_t ${SYMBOL}Length = ${byte_count};
extern const std::uint8_t ${SYMBOL}[${SYMBOL}Length];

}  // namespace ${NAMESPACE}
")
file(WRITE "${SOURCE}" "${banner}
#include \"${header_name}\"

namespace ${NAMESPACE} {

const std::uint8_t ${SYMBOL}[${SYMBOL}Length] = {
${bytes}
};

}  // namespace ${NAMESPACE}
")
