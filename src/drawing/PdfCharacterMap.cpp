#include "drawing/PdfCharacterMap.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// FreeType's handles only pass through here, so its headers are not
// needed: a face and a character map are pointers, an encoding is a
// 32-bit tag, an error an int.
using TFace = void*;
using TCharMap = void*;
using TGetCharIndex = unsigned (*)(TFace, unsigned long);
using TGetFirstChar = unsigned long (*)(TFace, unsigned*);
using TGetNextChar = unsigned long (*)(TFace, unsigned long, unsigned*);
using TSetCharmap = int (*)(TFace, TCharMap);
using TSelectCharmap = int (*)(TFace, unsigned);
using TDoneFace = int (*)(TFace);

constexpr int InvalidHandle = 0x23; // FT_Err_Invalid_Handle, for a FreeType that cannot be found

// FreeType's own entry, behind this program's.
template <typename TFunction>
TFunction FreeTypeEntry(const char* name)
{
    return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, name));
}

struct TCharacter {
    uint32_t Code;
    unsigned Glyph;
};

struct TFaceCharacters {
    TFace Face = nullptr;
    // Whether the list is that of the face's current map.
    bool Current = false;
    // Lists made: a face whose map keeps being switched is left to FreeType.
    int Lists = 0;
    std::vector<TCharacter> Characters; // ascending codes
    // The first character not below the last question: Qt asks in
    // ascending order, so most answers are found here or one further on.
    std::size_t Cursor = 0;
};

// FreeType's autohinter switches a face to its Unicode map and back while
// it first looks at the face; Qt switches a symbol font's map for every
// character the font lacks.
constexpr int MaxListsPerFace = 4;

thread_local int CharacterMapScopes = 0;
// While a list is made: FreeType's FT_Get_First_Char asks FT_Get_Char_Index
// itself, which must reach FreeType.
thread_local bool Listing = false;
thread_local std::vector<std::unique_ptr<TFaceCharacters>> Faces;
thread_local TFaceCharacters* LastFace = nullptr;

TFaceCharacters* FindFace(TFace face)
{
    if (LastFace && LastFace->Face == face)
        return LastFace;
    for (const auto& f : Faces)
        if (f->Face == face)
            return LastFace = f.get();
    return nullptr;
}

TFaceCharacters& AddFace(TFace face)
{
    Faces.push_back(std::make_unique<TFaceCharacters>());
    LastFace = Faces.back().get();
    LastFace->Face = face;
    return *LastFace;
}

// Every character of the face's current map with its glyph, as FreeType
// walks them.  A walk that does not ascend leaves the list not current.
void ListCharacters(TFaceCharacters& f)
{
    static const auto first = FreeTypeEntry<TGetFirstChar>("FT_Get_First_Char");
    static const auto next = FreeTypeEntry<TGetNextChar>("FT_Get_Next_Char");
    ++f.Lists;
    f.Characters.clear();
    f.Cursor = 0;
    if (!first || !next)
        return;
    Listing = true;
    const struct TListingEnd {
        ~TListingEnd() { Listing = false; }
    } listingEnd;
    unsigned glyph = 0;
    for (unsigned long code = first(f.Face, &glyph); glyph != 0; code = next(f.Face, code, &glyph)) {
        if (code > UINT32_MAX || (!f.Characters.empty() && code <= f.Characters.back().Code)) {
            f.Characters.clear();
            return;
        }
        f.Characters.push_back({uint32_t(code), glyph});
    }
    f.Current = true;
}

// The list of the face's current map, made at the first question after the
// face was opened or its map switched; null when FreeType answers.
__attribute__((noinline)) TFaceCharacters* FindOrListFace(TFace face)
{
    if (!face)
        return nullptr;
    TFaceCharacters* f = FindFace(face);
    if (!f)
        f = &AddFace(face);
    if (!f->Current && f->Lists < MaxListsPerFace)
        ListCharacters(*f);
    return f->Current ? f : nullptr;
}

std::size_t FirstNotBelow(const std::vector<TCharacter>& c, uint32_t code)
{
    return std::size_t(
        std::lower_bound(c.begin(), c.end(), code, [](const TCharacter& ch, uint32_t v) { return ch.Code < v; }) -
        c.begin());
}

unsigned GlyphOf(TFaceCharacters& f, uint32_t code)
{
    const std::vector<TCharacter>& c = f.Characters;
    std::size_t at = f.Cursor;
    if (at > 0 && c[at - 1].Code >= code)
        at = FirstNotBelow(c, code);
    else if (at < c.size() && c[at].Code < code)
        at = at + 1 == c.size() || c[at + 1].Code >= code ? at + 1 : FirstNotBelow(c, code);
    f.Cursor = at;
    return at < c.size() && c[at].Code == code ? c[at].Glyph : 0;
}

// The face's map is switched, or the face ends (a face opened later at the
// same address must not find its list).
void ForgetFace(TFace face, bool closed)
{
    if (CharacterMapScopes == 0 || !face)
        return;
    if (closed) {
        LastFace = nullptr;
        std::erase_if(Faces, [face](const auto& e) { return e->Face == face; });
    } else if (TFaceCharacters* f = FindFace(face)) {
        f->Current = false;
    }
}

// The list's answer for a face met for the first time or after its map was
// switched, else FreeType's.
__attribute__((noinline)) unsigned CharIndexAskingFurther(TFace face, unsigned long code)
{
    if (CharacterMapScopes > 0 && !Listing && code <= UINT32_MAX)
        if (TFaceCharacters* f = FindOrListFace(face))
            return GlyphOf(*f, uint32_t(code));
    static const auto next = FreeTypeEntry<TGetCharIndex>("FT_Get_Char_Index");
    return next ? next(face, code) : 0;
}

} // namespace

TPdfCharacterMap::TPdfCharacterMap() { ++CharacterMapScopes; }

TPdfCharacterMap::~TPdfCharacterMap()
{
    if (--CharacterMapScopes == 0) {
        LastFace = nullptr;
        Faces.clear();
    }
}

bool TPdfCharacterMap::Active() { return CharacterMapScopes > 0; }

int TPdfCharacterMap::ListedFaces()
{
    return int(std::count_if(Faces.begin(), Faces.end(), [](const auto& f) { return f->Current; }));
}

// FreeType's entries of the same names; Qt's PDF writer and font engines
// call them.  Every argument passes through untouched.
extern "C" __attribute__((visibility("default"))) unsigned FT_Get_Char_Index(TFace face, unsigned long code)
{
    // Only while a TPdfCharacterMap lives on this thread is a face listed.
    TFaceCharacters* f = LastFace;
    if (f && f->Face == face && f->Current && !Listing && code <= UINT32_MAX)
        return GlyphOf(*f, uint32_t(code));
    return CharIndexAskingFurther(face, code);
}

extern "C" __attribute__((visibility("default"))) int FT_Set_Charmap(TFace face, TCharMap charmap)
{
    ForgetFace(face, false);
    static const auto next = FreeTypeEntry<TSetCharmap>("FT_Set_Charmap");
    return next ? next(face, charmap) : InvalidHandle;
}

extern "C" __attribute__((visibility("default"))) int FT_Select_Charmap(TFace face, unsigned encoding)
{
    ForgetFace(face, false);
    static const auto next = FreeTypeEntry<TSelectCharmap>("FT_Select_Charmap");
    return next ? next(face, encoding) : InvalidHandle;
}

extern "C" __attribute__((visibility("default"))) int FT_Done_Face(TFace face)
{
    ForgetFace(face, true);
    static const auto next = FreeTypeEntry<TDoneFace>("FT_Done_Face");
    return next ? next(face) : InvalidHandle;
}
