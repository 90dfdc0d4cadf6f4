// Decides which of the six image formats the named file holds.
#pragma once

// Binds and opens imageFile, records imageFileSize and sets formatTag; reports
// a missing or unknown file and ends the run when no format is recognised.
void detectFormat();
