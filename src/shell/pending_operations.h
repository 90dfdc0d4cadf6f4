// Scaffolding while the operations are being built: every entry the
// dispatcher calls, declared in one place. Each entry moves to its own unit
// (and its declaration to that unit's header) as it is built; this file goes
// away when the last one has moved.
#pragma once

void convertPasofami();
void saveHeaderFile();
void loadHeaderFile();
void convertFfe();
#include "ines/header_editor.h"
void showInesInfo();
void convertToFam();
void showPasofamiInfo();
void showFfeFamInfo();
void showDiskInfo();
void rawToInes();
void showUsage();
void showHelpPage(char letter);
void writeRomListing();
void applyIpsPatch();
