#include "drawing/PdfCharacterMap.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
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

// Qt asks for each of the plane's codes, so the plane's glyphs stand in a
// table of rows of 256 codes, each found in two loads; rows without a
// character share one row of zeros, which keeps a font of a few scripts at
// a few dozen rows.
constexpr unsigned RowBits = 8;
constexpr uint32_t RowSize = 1u << RowBits;
constexpr uint32_t PlaneSize = 0x10000;
constexpr uint32_t PlaneRows = PlaneSize / RowSize;

struct TFaceCharacters {
    TFace Face = nullptr;
    // Whether the table is that of the face's current map.
    bool Current = false;
    // Tables made: a face whose map keeps being switched is left to FreeType.
    int Lists = 0;
    // Where each row of the plane starts in Glyphs; row 0 of Glyphs is the
    // shared empty one.
    std::array<uint32_t, PlaneRows> Rows{};
    std::vector<unsigned> Glyphs;
    std::vector<TCharacter> Beyond; // codes past the plane, ascending

    unsigned PlaneGlyph(uint32_t code) const { return Glyphs[Rows[code >> RowBits] + (code & (RowSize - 1))]; }
};

// FreeType's autohinter switches a face to its Unicode map and back while
// it first looks at the face; Qt switches a symbol font's map for every
// character the font lacks.
constexpr int MaxListsPerFace = 4;

thread_local int CharacterMapScopes = 0;
// While a table is made: FreeType's FT_Get_First_Char asks
// FT_Get_Char_Index itself, which must reach FreeType.
thread_local bool Listing = false;
thread_local std::vector<std::unique_ptr<TFaceCharacters>> Faces;
// The face asked last, only while its table is that of its current map: the
// one test in front of a table's answer.  The library is built
// position-independent, whose general thread-local access would be a call
// that costs the lookup more than its table does.
thread_local TFaceCharacters* Answering __attribute__((tls_model("initial-exec"))) = nullptr;

TFaceCharacters* FindFace(TFace face)
{
    for (const auto& f : Faces)
        if (f->Face == face)
            return f.get();
    return nullptr;
}

TFaceCharacters& AddFace(TFace face)
{
    Faces.push_back(std::make_unique<TFaceCharacters>());
    Faces.back()->Face = face;
    return *Faces.back();
}

void ClearCharacters(TFaceCharacters& f)
{
    f.Rows.fill(0);
    f.Glyphs.assign(RowSize, 0);
    f.Beyond.clear();
}

void AddCharacter(TFaceCharacters& f, uint32_t code, unsigned glyph)
{
    if (code >= PlaneSize) {
        f.Beyond.push_back({code, glyph});
        return;
    }
    uint32_t& row = f.Rows[code >> RowBits];
    if (row == 0) {
        row = uint32_t(f.Glyphs.size());
        f.Glyphs.resize(f.Glyphs.size() + RowSize, 0);
    }
    f.Glyphs[row + (code & (RowSize - 1))] = glyph;
}

// Every character of the face's current map with its glyph, as FreeType
// walks them.  A walk that does not ascend leaves the table not current.
void ListCharacters(TFaceCharacters& f)
{
    static const auto first = FreeTypeEntry<TGetFirstChar>("FT_Get_First_Char");
    static const auto next = FreeTypeEntry<TGetNextChar>("FT_Get_Next_Char");
    ++f.Lists;
    ClearCharacters(f);
    if (!first || !next)
        return;
    Listing = true;
    const struct TListingEnd {
        ~TListingEnd() { Listing = false; }
    } listingEnd;
    unsigned glyph = 0;
    bool any = false;
    unsigned long last = 0;
    for (unsigned long code = first(f.Face, &glyph); glyph != 0; code = next(f.Face, code, &glyph)) {
        if (code > UINT32_MAX || (any && code <= last)) {
            ClearCharacters(f);
            return;
        }
        AddCharacter(f, uint32_t(code), glyph);
        any = true;
        last = code;
    }
    f.Current = true;
}

// The table of the face's current map, made at the first question after the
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

unsigned GlyphOf(const TFaceCharacters& f, uint32_t code)
{
    if (code < PlaneSize)
        return f.PlaneGlyph(code);
    const auto at = std::lower_bound(f.Beyond.begin(), f.Beyond.end(), code,
                                     [](const TCharacter& ch, uint32_t v) { return ch.Code < v; });
    return at != f.Beyond.end() && at->Code == code ? at->Glyph : 0;
}

// The face's map is switched, or the face ends (a face opened later at the
// same address must not find its list).
void ForgetFace(TFace face, bool closed)
{
    if (CharacterMapScopes == 0 || !face)
        return;
    if (Answering && Answering->Face == face)
        Answering = nullptr;
    if (closed)
        std::erase_if(Faces, [face](const auto& e) { return e->Face == face; });
    else if (TFaceCharacters* f = FindFace(face))
        f->Current = false;
}

// The list's answer for a face met for the first time or after its map was
// switched, else FreeType's.
__attribute__((noinline)) unsigned CharIndexAskingFurther(TFace face, unsigned long code)
{
    if (CharacterMapScopes > 0 && !Listing && code <= UINT32_MAX)
        if (TFaceCharacters* f = FindOrListFace(face)) {
            Answering = f;
            return GlyphOf(*f, uint32_t(code));
        }
    static const auto next = FreeTypeEntry<TGetCharIndex>("FT_Get_Char_Index");
    return next ? next(face, code) : 0;
}

} // namespace

TPdfCharacterMap::TPdfCharacterMap() { ++CharacterMapScopes; }

TPdfCharacterMap::~TPdfCharacterMap()
{
    if (--CharacterMapScopes == 0) {
        Answering = nullptr;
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
    const TFaceCharacters* f = Answering;
    if (f && f->Face == face && code < PlaneSize)
        return f->PlaneGlyph(uint32_t(code));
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
