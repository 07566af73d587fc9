// Writes the bytes of each ANSI picture to DIR/intro.ans and DIR/menu.ans, so
// that they can be rendered and looked at outside the program.
#include <cstdio>
#include <fstream>
#include <string>

#include "console/AnsiPictures.h"

namespace {

bool Dump(const std::string& path, wurp::AnsiPicture picture)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::string_view chunk : picture)
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    if (!Dump(dir + "/intro.ans", wurp::IntroPicture) || !Dump(dir + "/menu.ans", wurp::MenuPicture)) {
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], dir.c_str());
        return 1;
    }
    return 0;
}
