// While the PDF's character maps are written, FT_Get_Char_Index answers
// from a table of each face's characters: every answer must be FreeType's
// own, in whatever order the codes are asked, after the face's map is
// switched, on other threads and after the lists end; and the PDF that Qt
// writes with the lists must be the PDF it writes without them.

#include "drawing/NotationFonts.h"
#include "drawing/PdfCharacterMap.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The program's entries in front of FreeType's (PdfCharacterMap.cpp).
extern "C" unsigned FT_Get_Char_Index(void* face, unsigned long code);
extern "C" int FT_Select_Charmap(void* face, unsigned encoding);
extern "C" int FT_Done_Face(void* face);

namespace pdf_character_map_test {

namespace {

constexpr unsigned long PlaneSize = 0x10000;
constexpr unsigned UnicodeMap = ('u' << 24) | ('n' << 16) | ('i' << 8) | 'c';
constexpr unsigned MacRomanMap = ('a' << 24) | ('r' << 16) | ('m' << 8) | 'n';

// FreeType itself: the entries the program does not stand in front of, and
// its own FT_Get_Char_Index behind the program's.
struct TFreeType {
    using TInit = int (*)(void**);
    using TNewFace = int (*)(void*, const char*, long, void**);
    using TCharIndex = unsigned (*)(void*, unsigned long);
    using TNextChar = unsigned long (*)(void*, unsigned long, unsigned*);

    void* Library = nullptr;
    TNewFace NewFace = reinterpret_cast<TNewFace>(dlsym(RTLD_DEFAULT, "FT_New_Face"));
    TCharIndex CharIndex = reinterpret_cast<TCharIndex>(dlsym(RTLD_NEXT, "FT_Get_Char_Index"));
    TNextChar NextChar = reinterpret_cast<TNextChar>(dlsym(RTLD_DEFAULT, "FT_Get_Next_Char"));

    TFreeType()
    {
        if (const auto init = reinterpret_cast<TInit>(dlsym(RTLD_DEFAULT, "FT_Init_FreeType")))
            init(&Library);
    }
    bool Ready() const { return Library && NewFace && CharIndex && NextChar; }
};

TFreeType& FreeType()
{
    static TFreeType ft; // lives to the end of the test program, as its faces' library
    return ft;
}

class TFace {
public:
    explicit TFace(const std::string& path)
    {
        if (FreeType().NewFace(FreeType().Library, path.c_str(), 0, &FFace) != 0)
            FFace = nullptr;
    }
    ~TFace()
    {
        if (FFace)
            FT_Done_Face(FFace);
    }
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;
    void* Get() const { return FFace; }

private:
    void* FFace = nullptr;
};

// The built music fonts and a few text fonts of the system (the font build
// itself needs Liberation), each that exists.
std::vector<std::string> FontFiles()
{
    std::vector<std::string> files;
    const QDir music(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
    for (const QString& f : music.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        files.push_back(music.filePath(f).toStdString());
    for (const char* f : {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (QFile::exists(QString::fromLatin1(f)))
            files.push_back(f);
    return files;
}

// FreeType's answers for codes, asked of FreeType itself.
std::vector<unsigned> FreeTypeAnswers(void* face, const std::vector<unsigned long>& codes)
{
    std::vector<unsigned> out;
    for (unsigned long c : codes)
        out.push_back(FreeType().CharIndex(face, c));
    return out;
}

std::vector<unsigned> ProgramAnswers(void* face, const std::vector<unsigned long>& codes)
{
    std::vector<unsigned> out;
    for (unsigned long c : codes)
        out.push_back(FT_Get_Char_Index(face, c));
    return out;
}

std::vector<unsigned long> Codes(unsigned long from, unsigned long to)
{
    std::vector<unsigned long> codes(to - from);
    std::iota(codes.begin(), codes.end(), from);
    return codes;
}

// The face's characters past the Basic Multilingual Plane, as FreeType
// walks them, each with its neighbours.
std::vector<unsigned long> BeyondThePlane(void* face)
{
    std::vector<unsigned long> codes;
    unsigned glyph = 0;
    for (unsigned long c = FreeType().NextChar(face, PlaneSize - 1, &glyph); glyph != 0;
         c = FreeType().NextChar(face, c, &glyph))
        codes.insert(codes.end(), {c - 1, c, c + 1});
    return codes;
}

void EnsureAppAndFonts()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv);
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
}

// A page of text in a text font (with letters beyond Latin-1) and music
// glyphs, written by Qt's PDF writer; the character maps are written as the
// painter ends, with or without the lists.
QByteArray WritePdf(bool withLists, int* listedFaces = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    QPainter painter(&writer);
    QFont text(QStringLiteral("Liberation Serif"));
    text.setPixelSize(120);
    painter.setFont(text);
    painter.drawText(QPointF(300, 300),
                     QStringLiteral("Allegro \u2013 \u00C6gir \u0160\u0165astn\u00FD \u03A9 \u2026"));
    QFont music(QStringLiteral("ZE6"));
    music.setPixelSize(200);
    music.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(music);
    painter.drawText(QPointF(300, 900), QString(QChar(char16_t(0xF000 + 61))) + QChar(char16_t(0xF000 + 113)));
    if (withLists) {
        const TPdfCharacterMap lists;
        painter.end();
        if (listedFaces)
            *listedFaces = TPdfCharacterMap::ListedFaces();
    } else {
        painter.end();
    }
    return buffer.data();
}

// The streams of a PDF, inflated, in file order.
std::vector<QByteArray> Streams(const QByteArray& pdf)
{
    std::vector<QByteArray> out;
    const QByteArray begin = "stream\n";
    for (qsizetype at = pdf.indexOf(begin); at >= 0; at = pdf.indexOf(begin, at + 1)) {
        if (at > 0 && pdf[at - 1] == 'd') // "endstream"
            continue;
        const qsizetype start = at + begin.size();
        const qsizetype end = pdf.indexOf("endstream", start);
        QByteArray body = pdf.mid(start, end - start);
        const qsizetype object = pdf.lastIndexOf(" obj", at);
        if (pdf.mid(object, at - object).contains("/FlateDecode")) {
            // qUncompress wants the length in front; it grows past a short guess.
            QByteArray sized(4, '\0');
            qToBigEndian<quint32>(quint32(body.size() * 4), sized.data());
            body = qUncompress(sized + body);
        }
        out.push_back(body);
    }
    return out;
}

} // namespace

TEST(PdfCharacterMap, EveryCodeGetsFreeTypesGlyphInAnyOrder)
{
    ASSERT_TRUE(FreeType().Ready());
    const std::vector<std::string> files = FontFiles();
    ASSERT_GE(files.size(), 6u) << "the music fonts are built";
    std::vector<unsigned long> shuffled = Codes(0, PlaneSize);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(65));
    std::vector<unsigned long> descending = Codes(0, PlaneSize);
    std::reverse(descending.begin(), descending.end());
    const std::vector<unsigned long> beyond = {0x1D11E, 0x1F3B5, 0x10FFFF, 0xFFFFFFFFul, 0x100000041ul};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const TFace face(file);
        ASSERT_NE(face.Get(), nullptr);
        const std::vector<unsigned long> plane = Codes(0, PlaneSize);
        const std::vector<unsigned> expected = FreeTypeAnswers(face.Get(), plane);
        ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](unsigned g) { return g != 0; }), 50);
        EXPECT_EQ(ProgramAnswers(face.Get(), plane), expected) << "without the lists, FreeType answers";

        const TPdfCharacterMap lists;
        EXPECT_EQ(ProgramAnswers(face.Get(), plane), expected) << "ascending, as Qt asks";
        EXPECT_EQ(TPdfCharacterMap::ListedFaces(), 1) << "the answers came from the list";
        EXPECT_EQ(ProgramAnswers(face.Get(), descending), FreeTypeAnswers(face.Get(), descending));
        EXPECT_EQ(ProgramAnswers(face.Get(), shuffled), FreeTypeAnswers(face.Get(), shuffled));
        EXPECT_EQ(ProgramAnswers(face.Get(), beyond), FreeTypeAnswers(face.Get(), beyond));
        EXPECT_EQ(FT_Get_Char_Index(nullptr, 'A'), 0u);
    }
    EXPECT_FALSE(TPdfCharacterMap::Active());
    EXPECT_EQ(TPdfCharacterMap::ListedFaces(), 0) << "the lists end with the last object";
}

// The plane's table is read in rows, the codes past it from a list, and
// each switch of face passes the answering face on: two faces asked in
// turn, code by code.
TEST(PdfCharacterMap, TableEdgesAndFacesAskedInTurn)
{
    ASSERT_TRUE(FreeType().Ready());
    const std::vector<std::string> files = FontFiles();
    ASSERT_GE(files.size(), 2u);
    struct TCase {
        const char* What;
        std::vector<unsigned long> Codes;
    };
    const std::vector<TCase> fixed = {
        {"row edges", {0x00, 0xFF, 0x100, 0x1FF, 0x200, 0x2FF, 0xFEFF, 0xFF00, 0xFFFE, 0xFFFF}},
        {"past the plane and back", {0x10000, 0x41, 0x1F643, 0x42, 0x10FFFF, 0x43, 0x1D11E, 0x20}},
        {"past Unicode and past 32 bits", {0x110000, 0x41, 0xFFFFFFFFul, 0x100000041ul, 0x1000000FFul, 0x42}},
    };
    bool beyondMet = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const TFace face(files[i]);
        const TFace other(files[(i + 1) % files.size()]);
        ASSERT_NE(face.Get(), nullptr);
        ASSERT_NE(other.Get(), nullptr);
        std::vector<TCase> cases = fixed;
        cases.push_back({"the face's characters past the plane and their neighbours", BeyondThePlane(face.Get())});
        beyondMet = beyondMet || !cases.back().Codes.empty();
        const TPdfCharacterMap lists;
        for (const TCase& c : cases) {
            SCOPED_TRACE(files[i] + ": " + c.What);
            for (unsigned long code : c.Codes) {
                EXPECT_EQ(FT_Get_Char_Index(face.Get(), code), FreeType().CharIndex(face.Get(), code)) << code;
                EXPECT_EQ(FT_Get_Char_Index(other.Get(), code), FreeType().CharIndex(other.Get(), code)) << code;
            }
        }
        EXPECT_EQ(TPdfCharacterMap::ListedFaces(), 2);
    }
    if (std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.find("DejaVu") != f.npos; })) {
        EXPECT_TRUE(beyondMet) << "DejaVu Sans maps characters past the plane";
    }
}

TEST(PdfCharacterMap, ASwitchedMapIsListedAgainThenLeftToFreeType)
{
    ASSERT_TRUE(FreeType().Ready());
    // A face with a second map: most text fonts keep a Macintosh one.
    std::unique_ptr<TFace> face;
    for (const std::string& file : FontFiles()) {
        auto f = std::make_unique<TFace>(file);
        if (f->Get() && FT_Select_Charmap(f->Get(), MacRomanMap) == 0 && FT_Select_Charmap(f->Get(), UnicodeMap) == 0) {
            face = std::move(f);
            break;
        }
    }
    if (!face)
        GTEST_SKIP() << "no font with a Macintosh map";
    const std::vector<unsigned long> codes = Codes(0, 0x300);
    const std::vector<unsigned> unicode = FreeTypeAnswers(face->Get(), codes);
    const TPdfCharacterMap lists;
    EXPECT_EQ(ProgramAnswers(face->Get(), codes), unicode);
    // Switched back and forth more often than the face is listed anew.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(FT_Select_Charmap(face->Get(), MacRomanMap), 0);
        const std::vector<unsigned> mac = FreeTypeAnswers(face->Get(), codes);
        ASSERT_NE(mac, unicode) << "the maps differ (0xA5 is the yen in one, a bullet in the other)";
        EXPECT_EQ(ProgramAnswers(face->Get(), codes), mac);
        ASSERT_EQ(FT_Select_Charmap(face->Get(), UnicodeMap), 0);
        EXPECT_EQ(ProgramAnswers(face->Get(), codes), unicode);
    }
}

TEST(PdfCharacterMap, OtherThreadsClosedFacesAndOverlappingObjects)
{
    ASSERT_TRUE(FreeType().Ready());
    const std::vector<std::string> files = FontFiles();
    ASSERT_GE(files.size(), 2u);
    const TFace first(files[0]);
    auto second = std::make_unique<TFace>(files[1]);
    const std::vector<unsigned long> codes = Codes(0x20, 0x100);
    const std::vector<unsigned> firstAnswers = FreeTypeAnswers(first.Get(), codes);

    auto outer = std::make_unique<TPdfCharacterMap>();
    EXPECT_EQ(ProgramAnswers(first.Get(), codes), firstAnswers);
    EXPECT_EQ(ProgramAnswers(second->Get(), codes), FreeTypeAnswers(second->Get(), codes));
    EXPECT_EQ(TPdfCharacterMap::ListedFaces(), 2);

    bool elsewhereRight = false;
    int elsewhereListed = -1;
    std::thread other([&] {
        elsewhereRight = ProgramAnswers(first.Get(), codes) == firstAnswers;
        elsewhereListed = TPdfCharacterMap::ListedFaces();
    });
    other.join();
    EXPECT_TRUE(elsewhereRight);
    EXPECT_EQ(elsewhereListed, 0) << "another thread asks FreeType";

    EXPECT_EQ(ProgramAnswers(second->Get(), codes), FreeTypeAnswers(second->Get(), codes));
    second.reset(); // FT_Done_Face, right after the face answered
    EXPECT_EQ(TPdfCharacterMap::ListedFaces(), 1) << "a closed face loses its list";
    {
        // A face opened after the close answers with its own glyphs, wherever
        // FreeType places it.
        const TFace third(files[files.size() - 1]);
        EXPECT_EQ(ProgramAnswers(third.Get(), codes), FreeTypeAnswers(third.Get(), codes));
    }

    auto inner = std::make_unique<TPdfCharacterMap>();
    outer.reset();
    EXPECT_TRUE(TPdfCharacterMap::Active());
    EXPECT_EQ(TPdfCharacterMap::ListedFaces(), 1);
    EXPECT_EQ(ProgramAnswers(first.Get(), codes), firstAnswers);
    inner.reset();
    EXPECT_FALSE(TPdfCharacterMap::Active());
    EXPECT_EQ(TPdfCharacterMap::ListedFaces(), 0);
}

TEST(PdfCharacterMap, QtWritesTheSamePdfWithTheLists)
{
    EnsureAppAndFonts();
    const std::vector<QByteArray> without = Streams(WritePdf(false));
    int listedFaces = 0;
    const std::vector<QByteArray> with = Streams(WritePdf(true, &listedFaces));
    EXPECT_EQ(listedFaces, 2) << "both fonts' maps came from the lists";
    ASSERT_GE(without.size(), 5u) << "a page and two embedded fonts with their maps";
    const auto toUnicode =
        std::count_if(without.begin(), without.end(), [](const QByteArray& s) { return s.contains("begincmap"); });
    EXPECT_EQ(toUnicode, 2) << "a character map per font";
    for (const QByteArray& s : without)
        ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(with, without);
}

} // namespace pdf_character_map_test
