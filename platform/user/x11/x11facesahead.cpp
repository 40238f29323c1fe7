#include "x11facesahead.h"

#include <X11/Xft/Xft.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct FaceFile {
  std::string path;
  int index = 0;
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;  // how Xft will load its glyphs, near enough to warm
  FT_Face face = nullptr;
  double pixels = 0;  // the size of the fonts that draw with the face; 0 until one does
};

struct FacesAhead {
  std::thread opener;
  FT_Library library = nullptr;
  std::vector<FaceFile> files;  // written by the opener until it is joined
};

FacesAhead& facesAhead() {
  static auto* faces = new FacesAhead;  // the faces stay open for Xft until the process ends
  return *faces;
}

// The glyph loading that Xft derives from a pattern, as far as it decides what FreeType
// prepares for a face: hinting off, monochrome, light or full hinting, the auto-hinter forced.
FT_Int32 loadFlagsFor(FcPattern* pattern) {
  FcBool antialias = FcTrue;
  FcBool hinting = FcTrue;
  FcBool autohint = FcFalse;
  int style = FC_HINT_FULL;
  FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
  FcPatternGetBool(pattern, FC_HINTING, 0, &hinting);
  FcPatternGetBool(pattern, FC_AUTOHINT, 0, &autohint);
  FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &style);
  FT_Int32 flags = FT_LOAD_NO_BITMAP;
  if (!hinting || style == FC_HINT_NONE) {
    flags |= FT_LOAD_NO_HINTING;
  } else if (!antialias) {
    flags |= FT_LOAD_TARGET_MONO;
  } else if (style == FC_HINT_SLIGHT) {
    flags |= FT_LOAD_TARGET_LIGHT;
  }
  if (autohint) flags |= FT_LOAD_FORCE_AUTOHINT;
  return flags;
}

bool known(const std::vector<FaceFile>& files, const std::string& path, int index) {
  for (const FaceFile& file : files) {
    if (file.path == path && file.index == index) return true;
  }
  return false;
}

// The files that the answers name and that are not open yet.
std::vector<FaceFile> filesToOpen(const std::vector<std::string>& answers,
                                  const std::vector<FaceFile>& open) {
  std::vector<FaceFile> files;
  for (const std::string& answer : answers) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(answer.c_str()));
    if (pattern == nullptr) continue;
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &path) == FcResultMatch) {
      FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
      const std::string file(reinterpret_cast<const char*>(path));
      if (!known(open, file, index) && !known(files, file, index)) {
        files.push_back(FaceFile{file, index, loadFlagsFor(pattern)});
      }
    }
    FcPatternDestroy(pattern);
  }
  return files;
}

// Opens a face and loads one glyph the way Xft will, so that the hinter's study of the face
// is done too. Null when FreeType cannot open the file.
FT_Face openAndReady(FT_Library library, const FaceFile& file) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, 16) == 0) {
    FT_Load_Glyph(face, FT_Get_Char_Index(face, 'H'), file.loadFlags);
  }
  return face;
}

}  // namespace

void startOpeningFaces(const FontMatchCache& answers) {
  waitForFacesAhead();
  if (answers.empty()) return;
  FacesAhead& faces = facesAhead();
  try {
    faces.opener = std::thread([&faces, answers = answers.answers()] {
      XftInitFtLibrary();  // Xft's own, before the main thread can need it
      std::vector<FaceFile> files = filesToOpen(answers, faces.files);
      if (files.empty()) return;
      if (faces.library == nullptr && FT_Init_FreeType(&faces.library) != 0) return;
      for (FaceFile& file : files) {
        if ((file.face = openAndReady(faces.library, file)) != nullptr) {
          faces.files.push_back(std::move(file));
        }
      }
    });
  } catch (const std::system_error&) {
    // No thread to spare: Xft opens the files itself, as on a first start.
  }
}

void waitForFacesAhead() {
  std::thread& opener = facesAhead().opener;
  if (opener.joinable()) opener.join();
}

namespace {

// The face opened ahead for the pattern's file and index; null when there is none.
FaceFile* openedFile(FcPattern* pattern) {
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  waitForFacesAhead();
  for (FaceFile& opened : facesAhead().files) {
    if (opened.path == reinterpret_cast<const char*>(file) && opened.index == index) return &opened;
  }
  return nullptr;
}

}  // namespace

FT_Face faceOpenedAhead(FcPattern* pattern) {
  const FaceFile* opened = openedFile(pattern);
  return opened != nullptr ? opened->face : nullptr;
}

FT_Face faceAheadForSize(FcPattern* pattern, double pixels) {
  int rgba = FC_RGBA_UNKNOWN;
  FcPatternGetInteger(pattern, FC_RGBA, 0, &rgba);
  if (rgba != FC_RGBA_NONE && rgba != FC_RGBA_UNKNOWN) return nullptr;
  FaceFile* opened = openedFile(pattern);
  if (opened == nullptr || (opened->pixels != 0 && opened->pixels != pixels)) return nullptr;
  opened->pixels = pixels;
  return opened->face;
}
