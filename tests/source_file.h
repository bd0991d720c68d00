// Reading the project's committed files in tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_files {

// Opens in binary mode so that no byte is translated, and throws when the file cannot be opened;
// an empty file gives an empty vector.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of the source tree, by its path from the tree's root.
inline std::vector<std::uint8_t> ReadSourceFile(const std::string& relativePath) {
    return ReadBytes(std::filesystem::path(ROSSIYA_SOURCE_DIR) / relativePath);
}

// Reads a little-endian field: bytes 0x34 0x12 give 0x1234. Both bytes must lie inside the vector,
// otherwise it throws.
inline std::uint32_t U16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    if (at + 2 > bytes.size()) {
        throw std::out_of_range("16-bit field at byte " + std::to_string(at) + " of " +
                                std::to_string(bytes.size()));
    }
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

// Two 16-bit halves, low one first, each with its own bounds check.
inline std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

}  // namespace testing_files
