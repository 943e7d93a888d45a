// The PDF's streams are compressed at the PDF's own zlib level, and only
// they: a zlib stream begun on another thread, or once the document is
// written, keeps the level it asks for.  zlib writes its level class into
// the second byte of every stream (0x5E for levels 2 to 5, 0x9C for the
// default level), so the bytes show which level made them.

#include "drawing/NotationFonts.h"
#include "drawing/PdfDocument.h"
#include "drawing/PdfStreamCompression.h"
#include "drawing/QorCanvas.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pdf_stream_compression_test {

namespace {

constexpr unsigned char ZlibMethod = 0x78;
constexpr unsigned char FastLevelClass = 0x5E;    // levels 2 to 5
constexpr unsigned char DefaultLevelClass = 0x9C; // level 6
constexpr int TrebleClef = 61;

void EnsureAppAndFonts()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv);
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
}

// The first two bytes of every compressed stream of the file (the writer
// leaves a few short tables of the fonts as they are).
std::vector<QByteArray> CompressedStreamHeads(const QByteArray &pdf)
{
    std::vector<QByteArray> heads;
    const QByteArray keyword = "stream\n";
    for (qsizetype at = pdf.indexOf(keyword); at >= 0; at = pdf.indexOf(keyword, at + 1)) {
        if (at > 0 && pdf[at - 1] == 'd') // "endstream"
            continue;
        const qsizetype object = pdf.lastIndexOf(" obj", at);
        if (pdf.mid(object, at - object).contains("/FlateDecode"))
            heads.push_back(pdf.mid(at + keyword.size(), 2));
    }
    return heads;
}

// Two pages of lines, text and music glyphs: page streams and embedded fonts.
QByteArray WriteTwoPages()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPdfDocument doc(600);
    doc.BeginDoc(&buffer, QStringLiteral("levels"));
    TPDF_Canvas canvas(&doc);
    for (int page = 0; page < 2; ++page) {
        doc.BeginPage(QPageSize(QPageSize::A4), QPageLayout::Portrait);
        for (int y = 200; y < 4000; y += 40) {
            canvas.MoveTo(100, y);
            canvas.LineTo(4000, y + page);
        }
        canvas.SetFontName("Liberation Serif");
        canvas.SetFontSize(120);
        canvas.TextOut(300, 300, QStringLiteral("Allegro, page %1").arg(page + 1));
        canvas.SetFontName("ZE6");
        canvas.TextOut(300, 1000, QString(QChar(TrebleClef)));
    }
    doc.EndDoc();
    return buffer.data();
}

unsigned char LevelClassOf(const QByteArray &zlibStream) { return static_cast<unsigned char>(zlibStream[1]); }

// qCompress puts the length before the zlib stream.
QByteArray QtCompressed() { return qCompress(QByteArray(4096, 'a')).mid(4); }

} // namespace

TEST(PdfStreamCompression, EveryStreamOfTheDocumentHasThePdfLevel)
{
    EnsureAppAndFonts();
    const QByteArray pdf = WriteTwoPages();
    const std::vector<QByteArray> heads = CompressedStreamHeads(pdf);
    ASSERT_GE(heads.size(), 4u) << "two pages and two fonts";
    for (const QByteArray &head : heads) {
        ASSERT_EQ(head.size(), 2);
        EXPECT_EQ(static_cast<unsigned char>(head[0]), ZlibMethod);
        EXPECT_EQ(LevelClassOf(head), FastLevelClass);
    }
    EXPECT_FALSE(TPdfStreamCompression::Active()) << "the level ends with the document";
    EXPECT_EQ(LevelClassOf(QtCompressed()), DefaultLevelClass);
}

TEST(PdfStreamCompression, OtherThreadsAndOverlappingScopes)
{
    EnsureAppAndFonts();
    EXPECT_EQ(LevelClassOf(QtCompressed()), DefaultLevelClass);
    auto first = std::make_unique<TPdfStreamCompression>();
    EXPECT_EQ(LevelClassOf(QtCompressed()), FastLevelClass);

    unsigned char elsewhere = 0;
    std::thread other([&elsewhere] { elsewhere = LevelClassOf(QtCompressed()); });
    other.join();
    EXPECT_EQ(elsewhere, DefaultLevelClass) << "a stream of another thread keeps its level";

    // Two documents written at once may end in either order.
    auto second = std::make_unique<TPdfStreamCompression>();
    first.reset();
    EXPECT_TRUE(TPdfStreamCompression::Active());
    EXPECT_EQ(LevelClassOf(QtCompressed()), FastLevelClass);
    second.reset();
    EXPECT_FALSE(TPdfStreamCompression::Active());
    EXPECT_EQ(LevelClassOf(QtCompressed()), DefaultLevelClass);
}

} // namespace pdf_stream_compression_test
