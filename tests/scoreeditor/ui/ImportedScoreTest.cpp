// Scores of MIDI files as other programs write them (a notation program's
// export with named tracks, drums on channel 10, tempo changes and a text at
// tick 0; an accompaniment generator's song with chord texts), read as the
// import reads them and drawn as the page view draws a page.
#include "ImportedScoreRig.h"

#include "scoreeditor/ui/ScorePdfExport.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace imported_score_test {

// A drum track of General MIDI keys is drawn note by note at the places of
// the default drum map (no map file was read), each with its own drum's
// head, and a key the map has no drum for still stands, above the staff,
// where that map puts such keys.
TEST(ImportedScore, DrumTrackDrawsEveryNote)
{
    constexpr uint8_t Keys[] = {35, 36, 38, 42, 44, 46, 49, 51};
    constexpr uint8_t UnmappedKey = 30;
    TChunk drums;
    drums.Name("Drum");
    // Notes that last to the next one: no rest stands between them.
    for (uint32_t i = 0; i < 8; ++i)
        drums.Note(DrumChannel, i * Eighth, Keys[i], Eighth);
    drums.Note(DrumChannel, Bar, UnmappedKey, Quarter);
    for (uint32_t i = 1; i < 4; ++i)
        drums.Note(DrumChannel, Bar + i * Quarter, 38, Quarter);
    TImportedScore score(Format1({Conductor(), drums}));
    ASSERT_EQ(score.Staves().Count(), 1);
    ASSERT_EQ(score.Staves().Items(0)->KeyType, KeyTypeNoteMap);

    const std::vector<std::string> page = score.Page();
    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), 5u);
    const int top = lines.front(), bottom = lines[4], space = lines[1] - lines[0];
    const std::vector<int> bars = BarLineXs(page, top, bottom);
    ASSERT_GE(bars.size(), 3u);
    // What stands in or near the drum staff, by x, in the first two bars:
    // one place per note (a whole rest per bar was drawn when no map was
    // there), after bar 1's number, clef and time signature.
    std::map<int, std::vector<TDrawnText>> firstBar, secondBar;
    for (const TDrawnText &t : DrawnTexts(page))
        if (t.Y > top - 4 * space && t.Y < bottom + 4 * space) {
            if (t.X > bars[0] && t.X < bars[1])
                firstBar[t.X].push_back(t);
            else if (t.X > bars[1] && t.X < bars[2])
                secondBar[t.X].push_back(t);
        }
    ASSERT_EQ(firstBar.size(), 3u + 8u);
    ASSERT_EQ(secondBar.size(), 4u);

    // The heads of the map: the drums of head 0 (bass drums, snare, closed
    // hi-hat) alike, the pedal hi-hat's head 1 another.  A head looked up at
    // the note's staff place took another key's: the bass drum the muted
    // conga's.
    std::vector<std::string> heads;
    for (auto it = std::next(firstBar.begin(), 3); it != firstBar.end(); ++it) {
        ASSERT_EQ(it->second.size(), 1u);
        heads.push_back(it->second.front().Text);
    }
    for (int i : {1, 2, 3})
        EXPECT_EQ(heads[std::size_t(i)], heads[0]) << "key " << int(Keys[i]);
    EXPECT_NE(heads[4], heads[0]) << "key 44";

    // A head's text stands half a space below its middle.
    const TDrawnText &unmapped = secondBar.begin()->second.front();
    EXPECT_LT(unmapped.Y - space / 2, top) << "key 30 stands above the staff";
}

// Staves are named by their tracks' names, or by the General MIDI name of
// their program where the file names none; the names stand beside the first
// line, each within its own staff, and no staff carries a made-up "Part"
// label.  The viola part, deep under the treble staff, takes the alto clef.
TEST(ImportedScore, StavesShowTheirTracksNamesAndFitClefs)
{
    TChunk aria, viola, bass;
    aria.Name("Aria").Program(0, 73);
    viola.Program(1, 41);
    bass.Name("Bass").Program(2, 33);
    constexpr uint8_t AriaKeys[] = {62, 61, 62, 64, 65, 64, 62, 61};
    constexpr uint8_t ViolaKeys[] = {48, 55, 60, 64, 67, 69, 62, 57};
    for (uint32_t bar = 0; bar < 4; ++bar)
        for (uint32_t i = 0; i < 8; ++i) {
            aria.Note(0, bar * Bar + i * Eighth, AriaKeys[i], Eighth);
            viola.Note(1, bar * Bar + i * Eighth, ViolaKeys[i], Eighth);
            if (i % 2 == 0)
                bass.Note(2, bar * Bar + i * Eighth, 38 + uint8_t(i), Quarter);
        }
    TImportedScore score(Format1({Conductor(-1, 1), aria, viola, bass}));
    ASSERT_EQ(score.Staves().Count(), 3);
    EXPECT_EQ(score.Staves().Items(0)->KeyType, 0);
    EXPECT_EQ(score.Staves().Items(1)->KeyType, 6) << "the viola in the alto clef";
    EXPECT_EQ(score.Staves().Items(2)->KeyType, 2);

    const std::vector<std::string> page = score.Page();
    const auto staves = FirstSystemStaves(StaffLineYs(page), 3);
    ASSERT_EQ(staves.size(), 3u);
    const std::vector<std::string> names = {"Aria", "Viola", "Bass"};
    std::vector<TDrawnText> drawn = DrawnTexts(page);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto at =
            std::find_if(drawn.begin(), drawn.end(), [&](const TDrawnText &t) { return t.Text == names[i]; });
        ASSERT_NE(at, drawn.end()) << names[i];
        // Top aligned, from half a size below the first line: within the
        // staff, clear of the bar number above it and of the next staff.
        EXPECT_GE(at->Y, staves[i].first) << names[i];
        EXPECT_LT(at->Y, staves[i].second) << names[i];
    }
    EXPECT_FALSE(Drew(Texts(page), "Part"));
    // The alto clef's glyph on the viola staff.
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const TDrawnText &t) {
        return t.Text == "?" && t.Y > staves[1].first && t.Y <= staves[1].second + 60;
    }));
}

// A fugue subject in D minor (one flat): D C# D E F E D C# needs one sharp
// in its bar, the leading tone's, where the key's flats alone wrote D flat
// and then D natural.  Music font codes: sharp "G", flat "F", natural "H".
TEST(ImportedScore, MinorKeyLeadingToneIsASharp)
{
    TChunk subject;
    subject.Name("Subject").Program(0, 73);
    constexpr uint8_t Keys[] = {62, 61, 62, 64, 65, 64, 62, 61};
    for (uint32_t i = 0; i < 8; ++i)
        subject.Note(0, i * Eighth, Keys[i], Eighth);
    TImportedScore score(Format1({Conductor(-1, 1), subject}));
    const std::vector<std::string> page = score.Page();
    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), 5u);
    const std::vector<int> bars = BarLineXs(page, lines[0], lines[4]);
    ASSERT_GE(bars.size(), 2u);
    // The signs of bar 1 from a space and a half above the staff to three
    // spaces below it (C sharp 4 hangs under the staff).
    const int space = lines[1] - lines[0];
    std::map<std::string, int> signs;
    for (const TDrawnText &t : DrawnTexts(page))
        if (t.X > bars[0] && t.X < bars[1] && t.Y > lines[0] - 3 * space / 2 && t.Y < lines[4] + 3 * space)
            ++signs[t.Text];
    EXPECT_EQ(signs["F"], 1) << "the key signature's flat alone";
    EXPECT_EQ(signs["G"], 1) << "one sharp, on the first C#";
    EXPECT_EQ(signs["H"], 0) << "no natural";
}

// The header names the tempo the music starts in: a file sets 120 at tick 0
// and its real tempo a sixteenth later, before the first note.  Later
// changes and tempos of no sense leave it as it is.
TEST(ImportedScore, HeaderTempoIsTheTempoAtTheFirstNote)
{
    struct TCase {
        std::vector<std::pair<uint32_t, uint32_t>> Tempos; // tick, microseconds a quarter
        uint32_t FirstNote;
        std::string Header;
    };
    const TCase cases[] = {
        {{{0, 500000}, {Sixteenth, 333333}}, Quarter, "Tempo: 180"},
        {{{0, 500000}, {2 * Bar, 333333}}, 0, "Tempo: 120"},
        {{{0, 1000000}, {Quarter, 750000}}, Quarter, "Tempo: 80"},
        {{{0, 0}, {Sixteenth, 60000}}, Quarter, "Tempo: 1000"}, // 0: no tempo
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Header);
        TChunk conductor = Conductor(), melody;
        for (const auto &[tick, us] : c.Tempos)
            conductor.Tempo(tick, us);
        melody.Name("Melody");
        for (uint32_t i = 0; i < 8; ++i)
            melody.Note(0, c.FirstNote + i * Quarter, 72, Quarter);
        TImportedScore score(Format1({conductor, melody}));
        const std::vector<std::string> texts = Texts(score.Page());
        EXPECT_TRUE(Drew(texts, c.Header));
        EXPECT_EQ(
            std::count_if(texts.begin(), texts.end(), [](const std::string &t) { return t.rfind("Tempo", 0) == 0; }),
            1);
    }
}

namespace {

// An accompaniment generator's song: a text about the program at tick 0
// beside the first chord and the first notes, chord names as texts, and in
// bar 3 a text of 2,000 characters.
TBytes GeneratedSong()
{
    TChunk song;
    song.Name("Song").Meta(0, 0x58, {4, 2, 24, 8}).Tempo(0, 600000);
    song.Meta(0, 0x01, Text("Created by a band program. Input filename: MYSONG.SGU"));
    const std::pair<uint32_t, const char *> chords[] = {{0, "Bb"}, {Bar, "C7b13"}, {2 * Bar, "Ab"}, {3 * Bar, "Bb"}};
    for (const auto &[tick, name] : chords)
        song.Meta(tick, 0x01, Text(name));
    song.Meta(2 * Bar + Quarter, 0x01, Text(std::string(2000, 'x')));
    TChunk bass;
    bass.Name("Bass").Program(1, 33);
    constexpr uint8_t Roots[] = {46, 48, 44, 46};
    for (uint32_t bar = 0; bar < 4; ++bar)
        for (uint32_t beat = 0; beat < 4; ++beat)
            bass.Note(1, bar * Bar + beat * Quarter, Roots[bar], Quarter - 10);
    return Format1({song, bass});
}

} // namespace

// The text at tick 0 tells about the file: it is no chord symbol and is not
// drawn over the first bar, which is as wide as the bars after it.  The
// long text of bar 3 widens no bar and is cut where the next chord stands;
// the chords keep the spelling they were written with.
TEST(ImportedScore, TextsThatAreNoChordsWidenNoBarAndChordsKeepTheirSpelling)
{
    TImportedScore score(GeneratedSong());
    const std::vector<std::string> page = score.Page();
    const std::vector<std::string> texts = Texts(page);
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                             [](const std::string &t) { return t.find("Created") != std::string::npos; }));
    for (const char *chord : {"Bb", "Ab"})
        EXPECT_TRUE(Drew(texts, chord)) << chord;
    for (const char *respelled : {"A#", "G#"})
        EXPECT_FALSE(Drew(texts, respelled)) << respelled;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string &t) { return t.rfind("C7", 0) == 0; }));

    const std::vector<int> lines = StaffLineYs(page);
    ASSERT_GE(lines.size(), 5u);
    const std::vector<int> bars = BarLineXs(page, lines[0], lines[4]);
    ASSERT_GE(bars.size(), 5u);
    const int first = bars[1] - bars[0], second = bars[2] - bars[1], third = bars[3] - bars[2];
    EXPECT_LT(first, 2 * second) << "bar 1 is no wider than a bar with a header";
    EXPECT_LT(third, 3 * second / 2);
    const auto longText = std::find_if(texts.begin(), texts.end(),
                                       [](const std::string &t) { return t.find("xxxx") != std::string::npos; });
    ASSERT_NE(longText, texts.end());
    EXPECT_LT(longText->size(), 200u);
}

namespace {

// The notation export of three staves over two pages: names, drums, a
// minor key, a text at tick 0.
TBytes TwoPageExport()
{
    TChunk conductor = Conductor(-1, 1), aria, drums;
    conductor.Tempo(0, 500000).Meta(0, 0x01, Text("Created by a notation program"));
    aria.Name("Aria").Program(0, 73);
    drums.Name("Drum");
    constexpr uint8_t Subject[] = {62, 61, 62, 64, 65, 64, 62, 61};
    for (uint32_t bar = 0; bar < 40; ++bar)
        for (uint32_t i = 0; i < 8; ++i) {
            aria.Note(0, bar * Bar + i * Eighth, Subject[i], Eighth);
            drums.Note(DrumChannel, bar * Bar + i * Eighth, i % 4 == 0 ? 36 : 42, Eighth);
        }
    return Format1({conductor, aria, drums});
}

} // namespace

// The SVG export a viewer can open: the music fonts' glyphs are outlines in
// the file (no text names a font only Melvado has), the pages stand one
// below the other, and no mark of the screen is in it.  Drawn by another
// program without Melvado's fonts, its first page is the PDF's.
TEST(ImportedScore, SvgPagesAreThePdfPagesForAnyViewer)
{
    TImportedScore score(TwoPageExport());
    const int pages = score.View.PageCount();
    ASSERT_GE(pages, 2);
    // The screen marks the layout's first bar with a red triangle.
    const QByteArray document = score.View.SvgDocument();
    ASSERT_FALSE(document.isEmpty());

    QXmlStreamReader xml(document);
    std::vector<int> pageShifts;
    int uses = 0, musicTexts = 0;
    QString viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (viewBox.isEmpty())
            viewBox = a.value(QLatin1String("viewBox")).toString();
        if (xml.name() == QLatin1String("g") && a.value(QLatin1String("id")).startsWith(QLatin1String("Page"))) {
            const QString t = a.value(QLatin1String("transform")).toString();
            pageShifts.push_back(t.isEmpty() ? 0 : t.section(QLatin1Char(','), 1).chopped(1).toInt());
        }
        uses += xml.name() == QLatin1String("use");
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const char *font : {"font-family:ZE6", "font-family:DA5d", "font-family:VE6", "font-family:VU6"})
        musicTexts += document.count(font);
    EXPECT_EQ(musicTexts, 0) << "no style names a music font";
    EXPECT_GT(uses, 100);
    const TScoreData &d = *score.View.ScoreData();
    EXPECT_EQ(viewBox, QStringLiteral("0 0 %1 %2").arg(d.PWith).arg(pages * d.PHeight));
    ASSERT_EQ(int(pageShifts.size()), pages);
    for (int p = 0; p < pages; ++p)
        EXPECT_EQ(pageShifts[std::size_t(p)], p * d.PHeight) << "page " << p + 1;
    for (const char *marked : {"#FF0000", "#808080"})
        EXPECT_FALSE(document.contains(marked)) << marked;

    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (rsvg.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "rsvg-convert or pdftoppm is not installed";
    QTemporaryDir dir;
    const QString svgFile = dir.filePath(QStringLiteral("score.svg")),
                  pdfFile = dir.filePath(QStringLiteral("score.pdf"));
    TScoreEditor::WriteSvgFile(svgFile, document);
    ASSERT_EQ(WriteScorePdf(score.View, pdfFile), pages);
    // The viewer sees the system's fonts only: a configuration of its own,
    // without the folder of Melvado's fonts.
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
               "<dir>/usr/share/fonts</dir><cachedir>" +
               dir.path().toUtf8() + "/cache</cachedir></fontconfig>");
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf.fileName());
    constexpr int Dpi = 75;
    const QString svgPng = dir.filePath(QStringLiteral("svg.png"));
    ASSERT_EQ(RunTool(rsvg,
                      {QStringLiteral("-d"), QString::number(Dpi), QStringLiteral("-p"), QString::number(Dpi),
                       QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), svgPng, svgFile},
                      env),
              QString());
    ASSERT_EQ(RunTool(pdftoppm, {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), pdfFile, dir.filePath(QStringLiteral("pdf"))}),
              QString());
    const QImage pdf(dir.filePath(QStringLiteral("pdf.png")));
    const QImage all(svgPng);
    ASSERT_FALSE(pdf.isNull());
    ASSERT_FALSE(all.isNull());
    EXPECT_NEAR(all.height(), pages * pdf.height(), pages);
    const QImage svg = all.copy(0, 0, all.width(), pdf.height());
    pdf.save(QStringLiteral(MV_BINARY_DIR "/imported_score_pdf_page1.png"));
    svg.save(QStringLiteral(MV_BINARY_DIR "/imported_score_svg_page1.png"));
    // A PDF page stands 43 print units further right than the page.
    const int shift = RoundHalfEven(PdfShiftUnits * Dpi / PrintUnitsPerInch);
    EXPECT_LT(UnmatchedInk(pdf, svg, -shift, 0), 0.05) << "the PDF's ink the SVG lacks";
    EXPECT_LT(UnmatchedInk(svg, pdf, shift, 0), 0.05) << "the SVG's ink the PDF lacks";
}

// The rows of an image that hold a dark run across at least half its width
// (staff lines): their count, and the columns the runs span from the
// leftmost start to the rightmost end.
struct TStaffLineInk {
    int Rows = 0;
    int Left = 0, Right = -1;
};

TStaffLineInk LongInkRows(const QImage &image)
{
    TStaffLineInk ink;
    ink.Left = image.width();
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, longest = 0, end = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                end = x;
            }
        }
        if (longest < image.width() / 2)
            continue;
        ++ink.Rows;
        ink.Left = std::min(ink.Left, end - longest + 1);
        ink.Right = std::max(ink.Right, end);
    }
    return ink;
}

// The EMF export of the shown page read by another program's EMF reader
// (emf2svg, drawn by rsvg-convert): the page's systems stand on it as in
// the PDF, every staff line of its four systems of two staves, from the
// same left margin to the same right end (the PDF's page stands 43 print
// units further right).  (Texts of an EMF file name their fonts: the reader
// draws the music with the fonts it has.)
TEST(ImportedScore, EmfPageReadsInAnotherProgram)
{
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv"));
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (reader.isEmpty() || rsvg.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "emf2svg-conv, rsvg-convert or pdftoppm is not installed";
    TImportedScore score(TwoPageExport());
    QTemporaryDir dir;
    const QString emf = dir.filePath(QStringLiteral("page.emf")), svg = dir.filePath(QStringLiteral("page.svg"));
    const QString png = dir.filePath(QStringLiteral("page.png")), pdfFile = dir.filePath(QStringLiteral("score.pdf"));
    score.View.ExportPageEMF(emf);
    ASSERT_EQ(RunTool(reader, {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg}), QString());
    ASSERT_EQ(RunTool(rsvg, {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, svg}),
              QString());
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    page.save(QStringLiteral(MV_BINARY_DIR "/imported_score_emf_page1.png"));
    const TScoreData &d = *score.View.ScoreData();
    EXPECT_NEAR(page.width(), d.PWith / 2.0, 2.0);
    EXPECT_NEAR(page.height(), d.PHeight / 2.0, 2.0);
    const int pageSystems = 4, staves = 2, lines = 5;
    const TStaffLineInk emfInk = LongInkRows(page);
    EXPECT_GE(emfInk.Rows, pageSystems * staves * lines);

    // The PDF's first page at the EMF's 300 dots per inch.
    constexpr int Dpi = 300;
    ASSERT_GE(WriteScorePdf(score.View, pdfFile), 1);
    ASSERT_EQ(RunTool(pdftoppm, {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), pdfFile, dir.filePath(QStringLiteral("pdf"))}),
              QString());
    const QImage pdf(dir.filePath(QStringLiteral("pdf.png")));
    ASSERT_FALSE(pdf.isNull());
    const TStaffLineInk pdfInk = LongInkRows(pdf);
    const int shift = RoundHalfEven(PdfShiftUnits * Dpi / PrintUnitsPerInch);
    constexpr int Slack = 3;
    EXPECT_NEAR(emfInk.Left, pdfInk.Left - shift, Slack) << "the staves start at the page's left margin";
    EXPECT_NEAR(emfInk.Right, pdfInk.Right - shift, Slack) << "and end at its right margin";
    EXPECT_LE(emfInk.Right, page.width() - RoundHalfEven(d.RM / 2.0) + Slack) << "within the page";
}

} // namespace imported_score_test
