// Option r: a raw interleaved dump to an iNES image.
#pragma once

// Writes ImageFileName + ".NES": a header with zero counts and control bytes,
// the dump's bytes at odd offsets (the program data), then those at even
// offsets (the character data); starts the header editor on it.
void rawToInes();
