#pragma once

#include <string>
#include <string_view>

#include "console/AnsiPictures.h"

namespace wurp::testing {

// A picture's chunks one after the other, as standard output receives them.
inline std::string PictureBytes(AnsiPicture picture)
{
    std::string bytes;
    for (std::string_view chunk : picture)
        bytes.append(chunk);
    return bytes;
}

} // namespace wurp::testing
