// The full-screen editor of the iNES header and the title of the current
// image: eight fields in a focus ring, changed with the cursor keys, saved
// with S or W, left with X; C chooses the emulator and N launches it.
#pragma once

// Needs the current image open for reading and writing. Never returns: the
// run ends with W (after a full save) or X (no write).
void editHeader();
// Every label and value of the panel in the normal colours.
void drawEditorPanel();
// Writes the editor state into the image (which stays open) and redraws the
// frame and the key legend.
void saveHeaderChanges();
