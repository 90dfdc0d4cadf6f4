#include "shell/operation_table.h"

#include "convert/fam_conversion.h"
#include "convert/ffe_conversion.h"
#include "convert/pasofami_conversion.h"
#include "convert/raw_conversion.h"
#include "ines/header_editor.h"
#include "ines/header_file.h"
#include "ines/ines_info_screen.h"
#include "info/disk_info.h"
#include "info/ffe_fam_info.h"
#include "info/pasofami_info.h"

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
