// Font files opened ahead of the first font request. A later start knows from its kept font
// answers (FontMatchCache) which files its first frame draws with. Opening them with FreeType
// and readying FreeType's hinting of them (the auto-hinter studies a face once, at its first
// glyph) costs about a millisecond per face; a thread of its own does it while the connection
// is made and the program starts, and X11Fonts hands the opened faces to Xft instead of
// letting Xft open the files again. The thread reads the answers with fontconfig and opens
// the faces with a FreeType library of its own; it also sets up Xft's library, before anything
// else can. Whatever calls fontconfig, Xft or FreeType waits for it first (waitForFacesAhead).
#pragma once

#include "layer/fontmatchcache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// Opens the files the answers name on a thread of its own. A file is opened once per process;
// one FreeType cannot open is left to Xft. Waits for an earlier call's thread first.
void startOpeningFaces(const FontMatchCache& answers);
// Waits for the thread; returns at once when none runs. Whatever sets up FreeType through Xft
// (the first font, fontconfig's loader) calls it first.
void waitForFacesAhead();
// The face opened ahead for the pattern's file and index; null when there is none. It lives
// as long as the process.
FT_Face faceOpenedAhead(FcPattern* pattern);
// The face opened ahead for the pattern's file and index, for an Xft font of the given pixel
// size to draw with (FC_FT_FACE); null when there is none, when fonts of another size draw
// with it already, or when Xft would not draw with it exactly as with the file (subpixel
// rendering: Xft sets its filter on its own FreeType library only). One size only: Xft
// remembers the size it set on a face per font, so fonts of two sizes on one face would draw
// at each other's size.
FT_Face faceAheadForSize(FcPattern* pattern, double pixels);
