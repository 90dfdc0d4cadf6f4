// Decides which of the six image formats the named file holds.
#pragma once

// Binds and opens ImageFile, records ImageFileSize and sets FormatTag; reports
// a missing or unknown file and ends the run when no format is recognised.
void detectFormat();
