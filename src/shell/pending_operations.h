// Scaffolding while the operations were being built: every entry now has its
// own unit and header. The conversions still reach editHeader through this
// file; it goes away once they include the editor's header themselves.
#pragma once

#include "ines/header_editor.h"
