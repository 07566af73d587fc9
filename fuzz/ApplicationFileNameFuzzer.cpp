// Any handle of at least one byte names a file in the current directory:
// 10 or 11 bytes, no slash, NUL or other control character, no drive or
// directory part, and always the group's suffix; nor does the UTF-8 name
// that the file system is given hold a slash, a NUL or a control character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "appfile/ApplicationFile.h"
#include "console/platform/Cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using wurp::testing::Require;
    if (size < 1 || size > 255)
        return -1;
    const std::string_view handle(reinterpret_cast<const char*>(data), size);
    const std::string name = wurp::MakeApplicationFileName(handle);

    Require(name.size() == 10 || name.size() == 11, "the name is 10 or 11 bytes");
    Require(std::string_view(name).ends_with("-WURP.APP"), "the name ends in -WURP.APP");
    for (char character : name) {
        const auto code = static_cast<std::uint8_t>(character);
        Require(code >= 32, "no NUL or control character in the name");
        Require(character != '/' && character != '\\' && character != ':', "no directory or drive in the name");
    }
    const bool shortForm = size < 2 || handle[1] == ' ';
    Require(name.size() == (shortForm ? 10u : 11u), "the suffix follows the length and the space test");
    for (char byte : wurp::Cp437NameToUtf8(name)) {
        const auto code = static_cast<std::uint8_t>(byte);
        Require(code >= 32 && code != 127 && byte != '/', "the file system's name is one plain name");
    }
    return 0;
}
