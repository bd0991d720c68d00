// assets/rossiya.rc compiled as a Windows build compiles it, by the MinGW-w64 resource compiler:
// the compiled resources hold version 1.0.0.0 for language 1033 and the icon file's three images,
// and a COFF object for x86-64 comes out.  Exits with kSkipped (CTest's SKIP_RETURN_CODE) when
// the resource compiler is not installed.
#include "source_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testing_files::ReadBytes;
using testing_files::ReadSourceFile;
using testing_files::U16At;
using testing_files::U32At;

// The exit status that main returns when the resource compiler is absent. It has to equal the
// SKIP_RETURN_CODE registered for this test, or CTest counts the nonzero status as a failure.
constexpr int kSkipped = 77;
constexpr const char* kResourceCompiler = "x86_64-w64-mingw32-windres";
constexpr const char* kScriptPath = "assets/rossiya.rc";
constexpr const char* kIconPath = "assets/icon/rossiya.ico";

// The predefined Windows resource types RT_ICON, RT_GROUP_ICON and RT_VERSION, which compiled
// resources identify by number.
constexpr std::uint32_t kTypeIcon = 3;
constexpr std::uint32_t kTypeGroupIcon = 14;
constexpr std::uint32_t kTypeVersion = 16;
constexpr std::uint32_t kEnglishUnitedStates = 1033;

// Splits PATH at colons, the POSIX separator, and returns the first regular file of that name. An
// unset PATH is treated as an empty one, and empty entries are skipped, so both end in nullopt.
std::optional<std::filesystem::path> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(directory) / program;
        // With an error_code, a directory that is missing or cannot be read makes is_regular_file
        // return false instead of throwing, and the search goes on to the next entry.
        std::error_code error;
        if (!directory.empty() && std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Rounds up to a multiple of 4 and leaves multiples alone: 5 gives 8 & ~3 = 8, and 8 gives 11 & ~3
// = 8.
std::size_t AlignTo4(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

// Inside single quotes the shell expands nothing, so a path with spaces stays one argument. The
// text itself must hold no single quote, which would end the quoting.
std::string ShellQuoted(const std::string& text) {
    return "'" + text + "'";
}

// Runs the resource compiler on the script; on failure says what ran and what it printed.
// The host C++ compiler does the preprocessing, as no MinGW compiler is needed for the check.
std::vector<std::uint8_t> Compile(const char* outputFormat, const std::string& outputName) {
    const std::filesystem::path outputDir(ROSSIYA_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(outputDir);
    const std::filesystem::path output = outputDir / outputName;
    const std::filesystem::path messages = outputDir / (outputName + ".log");
    // Removes the output of an earlier run, so that the bytes read below can only come from this
    // compilation. A file that does not exist is no error here.
    std::filesystem::remove(output);
    // FindOnPath can be dereferenced because main runs the tests only after finding the compiler.
    // Of the preprocessor arguments, -E stops after preprocessing and -xc makes the host compiler
    // take the .rc file as C. The log redirection comes before 2>&1, so that both output streams
    // land in the log.
    const std::string command =
        ShellQuoted(FindOnPath(kResourceCompiler)->string()) + " " +
        ShellQuoted(std::string("--preprocessor=") + ROSSIYA_RC_PREPROCESSOR) +
        " --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED -i " +
        ShellQuoted(std::string(ROSSIYA_SOURCE_DIR) + "/" + kScriptPath) + " -O " + outputFormat +
        " -o " + ShellQuoted(output.string()) + " > " + ShellQuoted(messages.string()) + " 2>&1";
    // On POSIX this is a wait status, not a plain exit code: a compiler that exits with 1 shows up
    // as 256 in the message.
    const int status = std::system(command.c_str());
    if (status != 0) {
        // ADD_FAILURE records the failure without leaving the test, and the empty result then
        // trips the size assertion that each caller makes first. An ASSERT macro would not compile
        // here, as the function returns a value.
        const std::vector<std::uint8_t> log = ReadBytes(messages);
        ADD_FAILURE() << "compiling " << kScriptPath << " failed (status " << status
                      << "): " << command << "\n"
                      << std::string(log.begin(), log.end());
        return {};
    }
    return ReadBytes(output);
}

// A resource type or name: a number, or a string when `number` is empty.
struct ResourceId {
    std::optional<std::uint32_t> number;
    // Read so that a named resource is parsed whole; the tests compare numbered ones only.
    // cppcheck-suppress unusedStructMember
    std::u16string text;
};

// One entry of the .res file. The data is a copy, so it stays valid without the file's bytes.
struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint32_t language;
    std::vector<std::uint8_t> data;
};

// Reads up to the zero unit and leaves `at` just past it, ready for the next field: "AB" takes
// three units and moves `at` by 6.
std::u16string Utf16At(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    std::u16string text;
    for (std::uint32_t unit = U16At(bytes, at); unit != 0; unit = U16At(bytes, at)) {
        text.push_back(static_cast<char16_t>(unit));
        at += 2;
    }
    at += 2;
    return text;
}

// A first unit of 0xFFFF announces a number in the next unit; any other value is already the first
// character of a string. Type 16 is stored as FF FF 10 00 and moves `at` by 4, while a string
// moves it past its terminator.
ResourceId ResourceIdAt(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    if (U16At(bytes, at) == 0xFFFF) {
        const std::uint32_t number = U16At(bytes, at + 2);
        at += 4;
        return {number, {}};
    }
    return {std::nullopt, Utf16At(bytes, at)};
}

// The entries of a .res file: each a header (sizes, type, name, flags, language) and its data,
// both padded to 32-bit boundaries.  The first entry is the empty one that marks the format.
std::vector<Resource> ReadResFile(const std::vector<std::uint8_t>& file) {
    std::vector<Resource> resources;
    std::size_t at = 0;
    while (at < file.size()) {
        const std::uint32_t dataSize = U32At(file, at);
        const std::uint32_t headerSize = U32At(file, at + 4);
        // Type and name vary in length, so `field` walks over them while `at` keeps the start of
        // the entry, from which the header size counts.
        std::size_t field = at + 8;
        Resource resource;
        resource.type = ResourceIdAt(file, field);
        resource.name = ResourceIdAt(file, field);
        // Strings can end off a 32-bit boundary. Aligning the file offset suffices, since each
        // entry itself starts at a multiple of 4.
        field = AlignTo4(field);
        // The language follows a 32-bit data version and 16-bit memory flags. With numeric type
        // and name in an entry at 0, `field` is 16 here and the language is at 22.
        resource.language = U16At(file, field + 6);
        const std::size_t dataAt = at + headerSize;
        // Checked before the copy, whose iterators would otherwise pass the end of the file.
        // GoogleTest reports the exception as a failure of the running test.
        if (dataAt + dataSize > file.size()) {
            throw std::out_of_range("resource data at byte " + std::to_string(dataAt) +
                                    " runs past the end of the .res file");
        }
        resource.data.assign(file.begin() + static_cast<std::ptrdiff_t>(dataAt),
                             file.begin() + static_cast<std::ptrdiff_t>(dataAt + dataSize));
        // Drops only an entry with no data and the numeric type 0, which is the format marker. An
        // empty optional differs from 0, so an empty resource of a named type is kept.
        if (dataSize != 0 || resource.type.number != 0) {
            resources.push_back(std::move(resource));
        }
        at = AlignTo4(dataAt + dataSize);
    }
    return resources;
}

// The pointers refer to elements of `resources`, which must outlive them unchanged. A named type
// has no number and so matches nothing.
std::vector<const Resource*> OfType(const std::vector<Resource>& resources, std::uint32_t type) {
    std::vector<const Resource*> found;
    for (const Resource& resource : resources) {
        if (resource.type.number == type) {
            found.push_back(&resource);
        }
    }
    return found;
}

// One block of a version resource: length, value length, value type (0 binary, 1 text), key,
// value and child blocks, each part starting on a 32-bit boundary of the resource.
struct VersionBlock {
    std::string key;
    // The raw bytes of the value, filled for text blocks as well.
    std::vector<std::uint8_t> value;
    std::u16string text;  // the value, for text blocks
    std::vector<VersionBlock> children;
};

// Units outside ASCII become '?', one for one, so the length is kept and the result can be
// compared with and printed as plain strings.
std::string Ascii(const std::u16string& text) {
    std::string ascii;
    for (const char16_t unit : text) {
        ascii.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return ascii;
}

// Parses the block at `at` and, by recursion, its children. It takes the whole resource rather
// than a slice, because the padding is measured from the start of the resource.
VersionBlock VersionBlockAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const std::size_t end = at + U16At(bytes, at);
    const std::uint32_t valueLength = U16At(bytes, at + 2);
    const bool isText = U16At(bytes, at + 4) == 1;
    if (end > bytes.size()) {
        throw std::out_of_range("version block at byte " + std::to_string(at) +
                                " runs past the end of the resource");
    }
    // Skips the three 16-bit fields read above. For the root, the key VS_VERSION_INFO takes 32
    // bytes with its terminator, so `field` goes from 6 to 38 and is aligned to 40; a 52-byte
    // value then ends at 92, where the first child starts.
    std::size_t field = at + 6;
    VersionBlock block;
    block.key = Ascii(Utf16At(bytes, field));
    field = AlignTo4(field);
    // Text value lengths count UTF-16 units, binary ones bytes.
    const std::size_t valueEnd = std::min(end, field + std::size_t{isText ? 2U : 1U} * valueLength);
    block.value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(field),
                       bytes.begin() + static_cast<std::ptrdiff_t>(valueEnd));
    if (isText) {
        // Stops at the terminator, so `text` holds the characters alone even when the value length
        // counts the zero unit.
        for (std::size_t unit = field; unit + 1 < valueEnd && U16At(bytes, unit) != 0; unit += 2) {
            block.text.push_back(static_cast<char16_t>(U16At(bytes, unit)));
        }
    }
    // A child's length leaves out the padding behind it, hence the alignment after each step. The
    // block's own length includes its children, so `end` bounds the loop.
    for (field = AlignTo4(valueEnd); field < end; field = AlignTo4(field + U16At(bytes, field))) {
        block.children.push_back(VersionBlockAt(bytes, field));
    }
    return block;
}

// Looks at direct children only and returns the first whose key matches exactly, or nullptr. The
// pointer is valid as long as the tree that holds `block`.
const VersionBlock* ChildNamed(const VersionBlock& block, std::string_view key) {
    for (const VersionBlock& child : block.children) {
        if (child.key == key) {
            return &child;
        }
    }
    return nullptr;
}

TEST(ResourceScript, CompilesToVersion1000ForLanguage1033) {
    // Each test uses an output name of its own, so tests running at the same time do not remove or
    // overwrite each other's files.
    const std::vector<std::uint8_t> res = Compile("res", "rossiya.res");
    ASSERT_FALSE(res.empty());
    const std::vector<Resource> resources = ReadResFile(res);
    const std::vector<const Resource*> versions = OfType(resources, kTypeVersion);
    ASSERT_EQ(versions.size(), 1U) << "version resources in the compiled " << kScriptPath;
    EXPECT_EQ(versions[0]->language, kEnglishUnitedStates) << "language of the version resource";

    const VersionBlock root = VersionBlockAt(versions[0]->data, 0);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    // Fatal on a mismatch, as the reads at fixed offsets below rely on these 52 bytes.
    ASSERT_EQ(root.value.size(), 52U) << "VS_FIXEDFILEINFO size";
    EXPECT_EQ(U32At(root.value, 0), 0xFEEF04BDU) << "VS_FIXEDFILEINFO signature";
    // Versions are stored as two 32-bit halves: major.minor, then build.revision.
    EXPECT_EQ(U32At(root.value, 8), 0x00010000U) << "FILEVERSION 1,0 (major, minor)";
    EXPECT_EQ(U32At(root.value, 12), 0U) << "FILEVERSION 0,0 (build, revision)";
    EXPECT_EQ(U32At(root.value, 16), 0x00010000U) << "PRODUCTVERSION 1,0 (major, minor)";
    EXPECT_EQ(U32At(root.value, 20), 0U) << "PRODUCTVERSION 0,0 (build, revision)";

    const VersionBlock* translations = ChildNamed(root, "VarFileInfo");
    ASSERT_NE(translations, nullptr) << "no VarFileInfo block";
    const VersionBlock* translation = ChildNamed(*translations, "Translation");
    ASSERT_NE(translation, nullptr) << "no Translation value";
    ASSERT_EQ(translation->value.size(), 4U) << "one language and code page pair";
    const std::uint32_t language = U16At(translation->value, 0);
    const std::uint32_t codePage = U16At(translation->value, 2);
    EXPECT_EQ(language, kEnglishUnitedStates) << "translation language";
    EXPECT_TRUE(codePage == 1200 || codePage == 1252) << "translation code page " << codePage;

    const VersionBlock* stringInfo = ChildNamed(root, "StringFileInfo");
    ASSERT_NE(stringInfo, nullptr) << "no StringFileInfo block";
    // Eight hexadecimal digits and the terminator. Language 1033 with code page 1200 gives
    // "040904B0", with 1252 "040904E4"; the string table must carry the key that the translation
    // names.
    char tableKey[9];
    std::snprintf(tableKey, sizeof tableKey, "%04X%04X", language, codePage);
    const VersionBlock* table = ChildNamed(*stringInfo, tableKey);
    ASSERT_NE(table, nullptr) << "no string table " << tableKey << " for the translation";
    for (const char* name : {"FileVersion", "ProductVersion"}) {
        const VersionBlock* value = ChildNamed(*table, name);
        ASSERT_NE(value, nullptr) << "no " << name << " string in table " << tableKey;
        EXPECT_EQ(Ascii(value->text), "1.0.0.0") << name;
    }
    for (const char* name : {"ProductName", "FileDescription", "OriginalFilename"}) {
        const VersionBlock* value = ChildNamed(*table, name);
        ASSERT_NE(value, nullptr) << "no " << name << " string in table " << tableKey;
        EXPECT_FALSE(value->text.empty()) << name << " is empty";
    }
}

TEST(ResourceScript, IconResourcesHoldTheIconFilesImages) {
    const std::vector<std::uint8_t> res = Compile("res", "rossiya-icon.res");
    ASSERT_FALSE(res.empty());
    const std::vector<Resource> resources = ReadResFile(res);
    const std::vector<const Resource*> groups = OfType(resources, kTypeGroupIcon);
    ASSERT_EQ(groups.size(), 1U) << "icon groups in the compiled " << kScriptPath;
    EXPECT_EQ(groups[0]->language, kEnglishUnitedStates) << "language of the icon group";
    const std::vector<std::uint8_t>& group = groups[0]->data;
    const std::vector<std::uint8_t> icon = ReadSourceFile(kIconPath);
    // Both formats begin with a 6-byte header whose last field, at offset 4, is the image count.
    // Once the counts agree, the icon file's count can bound the walk through both tables.
    ASSERT_EQ(U16At(group, 4), U16At(icon, 4)) << "images in the icon group and in " << kIconPath;

    const std::vector<const Resource*> images = OfType(resources, kTypeIcon);
    for (std::size_t i = 0; i < U16At(icon, 4); ++i) {
        // GRPICONDIRENTRY: the ICONDIRENTRY's fields with a resource id for the file offset.
        const std::size_t entry = 6 + 14 * i;
        const std::size_t fileEntry = 6 + 16 * i;
        // The first 12 bytes, from the width to the image size, are laid out alike in both. Only
        // the tails differ: a 16-bit id in the group, a 32-bit offset in the file. For the second
        // image the entries start at 20 and 22.
        for (std::size_t byte = 0; byte < 12; ++byte) {
            EXPECT_EQ(group.at(entry + byte), icon.at(fileEntry + byte))
                << "icon group entry " << i + 1 << ", byte " << byte;
        }
        // The id is the name of the RT_ICON resource that holds the pixels, which ties the group
        // entry to its image.
        const std::uint32_t id = U16At(group, entry + 12);
        const auto image = std::find_if(images.begin(), images.end(),
                                        [&](const Resource* r) { return r->name.number == id; });
        ASSERT_NE(image, images.end()) << "no icon resource " << id << " for group entry " << i + 1;
        const std::size_t offset = U32At(icon, fileEntry + 12);
        const std::size_t length = U32At(icon, fileEntry + 8);
        EXPECT_TRUE(
            (*image)->data ==
            std::vector<std::uint8_t>(icon.begin() + static_cast<std::ptrdiff_t>(offset),
                                      icon.begin() + static_cast<std::ptrdiff_t>(offset + length)))
            << "icon resource " << id << " differs from image " << i + 1 << " of " << kIconPath;
    }
}

TEST(ResourceScript, CompilesToAnX8664CoffObjectWithAResourceSection) {
    const std::vector<std::uint8_t> object = Compile("coff", "rossiya-rc.o");
    ASSERT_GE(object.size(), 20U) << "COFF object shorter than its file header";
    EXPECT_EQ(U16At(object, 0), 0x8664U) << "COFF machine (0x8664: x86-64)";
    const std::size_t sections = U16At(object, 2);
    // The section table follows the 20-byte file header and the optional header, whose size is
    // stored at offset 16.
    const std::size_t sectionTable = 20 + U16At(object, 16);
    bool foundResources = false;
    for (std::size_t i = 0; i < sections; ++i) {
        const std::size_t header = sectionTable + 40 * i;
        // A section name fills 8 bytes and has no terminator when it uses them all, so the length
        // is given. Shorter names keep their zero padding, which is why the comparison below is by
        // prefix.
        const std::string name(reinterpret_cast<const char*>(&object.at(header)), 8);
        if (name.starts_with(".rsrc")) {
            foundResources = true;
            EXPECT_GT(U32At(object, header + 16), 0U) << ".rsrc section is empty";
        }
    }
    EXPECT_TRUE(foundResources) << "no .rsrc section among " << sections << " sections";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // This check must come before RUN_ALL_TESTS, because Compile dereferences the search result
    // without testing it.
    if (!FindOnPath(kResourceCompiler)) {
        std::printf("%s is not on PATH (Debian package binutils-mingw-w64): skipped\n",
                    kResourceCompiler);
        return kSkipped;
    }
    return RUN_ALL_TESTS();
}
