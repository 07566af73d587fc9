#pragma once

#include "form/ApplicationTables.h"

namespace wurp {

class Console;

// One application form of `kind`, from the empty screen to the saved file.
void RunForm(Console& console, ApplicationKind kind);

} // namespace wurp
