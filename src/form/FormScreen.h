#pragma once

#include "form/ApplicationTables.h"

namespace wurp {

class Console;

// The banner, the labels of the common fields and the help line; expects and
// leaves light grey on black.
void DrawForm(Console& console);

// The kind's five labels on rows 16 to 20; nothing for a kind outside 1 to 5.
void DrawKindLabels(Console& console, ApplicationKind kind);

} // namespace wurp
