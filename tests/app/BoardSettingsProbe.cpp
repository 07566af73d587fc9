// Prints the three build-time settings as compiled in, one per line.
#include <cstdio>

#include "app/BoardSettings.h"

int main()
{
    for (std::string_view value : {wurp::BoardDialNumber, wurp::BoardSystemPassword, wurp::BoardNewUserPassword}) {
        std::fwrite(value.data(), 1, value.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
