#include "shell/operation_table.h"

#include "ines/header_editor.h"
#include "shell/pending_operations.h"

namespace {
// Rows are tested in this order; the first row whose format and letter both
// match names the operation.
const FormatOperation table[] = {
    {"NES", 'S', convertPasofami}, {"NES", 'V', saveHeaderFile}, {"NES", 'O', loadHeaderFile},
    {"NES", 'C', convertFfe},      {"NES", 'E', editHeader},     {"NES", 'I', showInesInfo},
    {"NES", 'F', convertToFam},    {"PAS", 'I', showPasofamiInfo}, {"PAS", 'S', convertPasofami},
    {"FFE", 'C', convertFfe},      {"FFE", 'I', showFfeFamInfo}, {"FAM", 'I', showFfeFamInfo},
    {"FDS", 'I', showDiskInfo},    {"RAW", 'R', rawToInes},
};
}  // namespace

std::span<const FormatOperation> formatOperations() { return table; }
