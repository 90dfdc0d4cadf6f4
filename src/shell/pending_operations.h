// Scaffolding while the operations are being built: every entry the
// dispatcher calls, declared in one place. Each entry moves to its own unit
// (and its declaration to that unit's header) as it is built; this file goes
// away when the last one has moved.
#pragma once

void editHeader();
void zipEachFile();
void unzipEachFile();
