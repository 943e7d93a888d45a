// The texts and colours of the event list's rows, and a rendered list.
#include "sequencer/EventRowTexts.h"

#include "../common/SongBuilder.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "sequencer/TEventRowModel.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TSysexCounterColl.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <utility>

#include <gtest/gtest.h>

namespace event_row_texts_test {

namespace {

// Fixes short English words for the text ids, so the expected strings in the tests depend on no
// language table. Ids left out here, such as 6047, keep whatever a new TEventTexts holds.
TEventTexts Words()
{
    TEventTexts t;
    const std::pair<int, const char*> words[] = {
        {6040, "Single"}, {6041, "Grip"},   {6042, "Chord"},   {6043, "Lyric"}, {6044, "Bend"},  {6045, "Ctrl"},
        {6046, "Val"},    {6048, "KeyPr"},  {6049, "ChPr"},    {6051, "Prog"},  {6053, "Tempo"}, {6054, "Unknown"},
        {6055, "Sysex"},  {6056, "Key"},    {6057, "Vel"},     {6058, "Len"},   {6059, "NoEnd"}, {6060, "Meta"},
        {6061, "Note"},   {6063, "Marker"}, {6079, "TooLong"}, {6080, "KeySig"}};
    for (auto [id, text] : words)
        t.Set(id, text);
    return t;
}

// A song with track 2 holding one part over bars 1 to 4. The part has to be selected, since
// otherwise only song-level events get rows and the notes, controllers, sysex and metas inserted
// through Part would be missing. Part points into the song that B owns.
struct TTextSong {
    TSongBuilder B{96, 8};
    TPart* Part = nullptr;
    TTextSong()
    {
        B.Track(2).Part(1, 4);
        Part = B.Song().Track(2)->PartList->Items(0);
        Part->Selected = 1;
    }
    // Builds the list anew on each call, with the default filters, so call it after the events of
    // the test have been inserted.
    TBuiltRows Rows() { return BuildEventRows(&B.Song(), {}); }
};

// The row texts of a shipped language table.
TEventTexts LanguageWords(const char* table)
{
    // Reads lines of the form id, tab, text. The test on tab > 0 skips empty lines and lines
    // without an id in front of the tab. A file that can't be opened is reported by EXPECT,
    // because ASSERT can't be used in a function returning a value, and the result then has no
    // texts set.
    TEventTexts t;
    QFile f(QStringLiteral(MV_SOURCE_DIR "/data/lang/") + QLatin1String(table));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << table;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab > 0)
            t.Set(line.left(tab).toInt(), line.mid(tab + 1).toStdString());
    }
    return t;
}

// A row of every kind whose texts are followed by another column's, with
// the widest values.
void AddRowsOfEveryKind(TTextSong& s)
{
    // The release velocity of 127 matters as much as the first one: the pair gives the widest
    // velocity text, "127/127". The note-on at 200 has no note-off and so adds the row of an open
    // note.
    s.Part->Notes->InsertEvent(0, 0x90, 127, 127);
    s.Part->Notes->InsertEvent(96, 0x80, 127, 127);
    s.Part->Notes->InsertEvent(200, 0x90, 100, 127);
    s.Part->Ctrls->InsertEvent(0, 0xA0, 127, 127);
    s.Part->Ctrls->InsertEvent(0, 0xB0, 7, 127);
    s.Part->Ctrls->InsertEvent(0, 0xC0, 127, 0);
    s.Part->Ctrls->InsertEvent(0, 0xD0, 127, 0);
    s.Part->Ctrls->InsertEvent(0, 0xE0, 127, 127);
    // Six bytes stay under the fifteen that a row still prints, so the row shows the hex text and
    // not the "too long" label.
    const std::vector<uint8_t> sysex{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    s.Part->Sysex->InsertAt(0, TSysexMsg(sysex.data(), sysex.size()), false);
    const std::string data = "text";
    int index = 0;
    // Types 1 to 7 and 127 bring their different labels into the list, and 9 adds one outside that
    // run. All share tick 0 and the same short text, so only the label's width varies.
    for (uint8_t type : {1, 2, 3, 4, 5, 6, 7, 127, 9})
        s.Part->Meta->InsertSorted(
            TMetaStrCounter::Create(0, reinterpret_cast<const uint8_t*>(data.data()), int(data.size()), type), index);
    s.B.ChordSymbol(0, "Am7").Lyric(0, "la");
}

// The width in pixels that the text takes up in the font. The string is read as UTF-8, so an
// umlaut of the German table counts as one character and not as two.
int Advance(const QFontMetrics& m, const std::string& text)
{
    return m.horizontalAdvance(QString::fromStdString(text));
}

} // namespace

TEST(EventRowTexts, NotesShowVelocitiesAndLength)
{
    TTextSong s;
    // Note-on at 0 and note-off at 48 give one row of length 48. Its release velocity of 0 is left
    // out of the text ("Vel 100"), whereas the 64 of the next note is shown ("Vel 90/64").
    s.Part->Notes->InsertEvent(0, 0x90, 60, 100);
    s.Part->Notes->InsertEvent(48, 0x80, 60, 0);
    s.Part->Notes->InsertEvent(96, 0x90, 62, 90);
    s.Part->Notes->InsertEvent(120, 0x80, 62, 64);
    s.Part->Notes->InsertEvent(192, 0x90, 64, 80);
    s.Part->Notes->InsertEvent(200, 0x90, 64, 70);
    const TBuiltRows b = s.Rows();
    const TEventTexts t = Words();
    ASSERT_EQ(b.Rows.size(), 4u); // both note-ons of key 64 lack an end
    const TRowTexts plain = MakeRowTexts(b.Rows[0], s.B.Song(), t);
    EXPECT_EQ(plain.Type, "Note");
    // Numbers are filled with spaces to three places: 60 and 48 get one trailing space, while the
    // 100 of the velocity gets none.
    EXPECT_EQ(plain.Value1, "Key 60 ");
    EXPECT_EQ(plain.Value2, "Vel 100");
    EXPECT_EQ(plain.Value3, "Len 48 ");
    EXPECT_EQ(plain.Track, 2);
    EXPECT_EQ(plain.Brush, 0xFFFFFFu);
    EXPECT_EQ(MakeRowTexts(b.Rows[1], s.B.Song(), t).Value2, "Vel 90/64");
    const TRowTexts open = MakeRowTexts(b.Rows[2], s.B.Song(), t);
    EXPECT_EQ(open.Type, "Single");
    // Colours hold red in the lowest byte, so 0x0000FF is red: an open note stands out as white
    // text on red.
    EXPECT_EQ(open.Brush, 0x0000FFu);
    EXPECT_EQ(open.Font, 0xFFFFFFu);
}

// A chord's name in the naming the options choose at the time the row is
// made: B natural as "H" with German names, as "B" without.
TEST(EventRowTexts, ChordNamesFollowTheChosenNaming)
{
    // Puts settings of its own in place of the global ones, so that neither earlier tests nor this
    // one influence each other. The saved object goes back at the end.
    auto saved = std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", ProgramSettingsVersion));
    ProgramSettings->ResetToHeader();
    TTextSong s;
    // "G/H" is entered with the German letter and "B7" with the English one. Both mean B natural,
    // so each is rewritten under one of the two namings, while "Bb" reads the same under both.
    s.B.ChordSymbol(0, "B7").ChordSymbol(96, "G/H").ChordSymbol(192, "Bb");
    const TBuiltRows b = s.Rows();
    const TEventTexts t = Words();
    ASSERT_EQ(b.Rows.size(), 3u);
    // The rows are built once, before this loop. Only the setting changes between the passes,
    // which shows that the name is formed in MakeRowTexts and not stored when the list is built.
    for (const auto &[german, names] : {std::pair{true, std::vector<std::string>{"H7", "G/H", "Bb"}},
                                        std::pair{false, std::vector<std::string>{"B7", "G/B", "Bb"}}}) {
        ProgramSettings->SetBoolean(Setting::ChordGermanNames.Id, german);
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(MakeRowTexts(b.Rows[i], s.B.Song(), t).Value1, names[i]) << german;
    }
    ProgramSettings = std::move(saved);
}

// Channel messages: the value texts and the colours per status.
TEST(EventRowTexts, ChannelMessagesByStatus)
{
    TTextSong s;
    struct TCase {
        uint8_t Status, D1, D2;
        const char* Type;
        const char* Value1;
        uint32_t Brush;
    };
    // The pitch bend value joins both data bytes, the second being the high one, and subtracts the
    // centre: 64 * 128 + 0 - 8192 = 0, and 0 * 128 + 0 - 8192 = -8192. The two controller cases
    // differ in colour because the controller number counts as well as the status.
    const TCase cases[] = {
        {0xA0, 60, 30, "KeyPr", "Key:60 ", 0x80FF80},
        {0xB0, 7, 100, "Ctrl", "Ctrl #7 = Val:100", 0xFFFF00},
        {0xB0, 10, 64, "Ctrl", "Ctrl #10 = Val:64 ", 0x80FFFF},
        {0xC0, 5, 0, "Prog", " = Val:5  ", 0x008000},
        {0xD0, 40, 0, "ChPr", "Val:40 ", 0x80FF80},
        {0xE0, 0, 64, "Bend", "Val: 0   ", 0xFF00FF},
        {0xE0, 0, 0, "Bend", "Val: -8192", 0xFF00FF},
    };
    const TEventTexts t = Words();
    for (const TCase& c : cases) {
        // Empties the controller list first, so that the one row found belongs to this case.
        s.Part->Ctrls->FreeItems();
        s.Part->Ctrls->InsertEvent(0, c.Status, c.D1, c.D2);
        const TBuiltRows b = s.Rows();
        ASSERT_EQ(b.Rows.size(), 1u);
        const TRowTexts r = MakeRowTexts(b.Rows[0], s.B.Song(), t);
        EXPECT_EQ(r.Type, c.Type) << int(c.Status);
        EXPECT_EQ(r.Value1, c.Value1) << int(c.Status);
        EXPECT_EQ(r.Brush, c.Brush) << int(c.Status);
    }
}

TEST(EventRowTexts, SysexAndMetaLengthLimits)
{
    TTextSong s;
    // F0, thirteen data bytes and F7 make fifteen bytes, the longest sysex still printed. The copy
    // gets one more data byte behind its F0, so sixteen is the first length that is replaced.
    std::vector<uint8_t> fifteen(15, 0x10);
    fifteen.front() = 0xF0;
    fifteen.back() = 0xF7;
    std::vector<uint8_t> sixteen = fifteen;
    sixteen.insert(sixteen.begin() + 1, 0x20);
    s.Part->Sysex->InsertAt(0, TSysexMsg(fifteen.data(), fifteen.size()), false);
    s.Part->Sysex->InsertAt(96, TSysexMsg(sixteen.data(), sixteen.size()), false);
    // The same kind of limit for meta texts: 30 characters are shown and 31 are not.
    const std::string thirty(30, 'a'), thirtyOne(31, 'a');
    int index = 0;
    s.Part->Meta->InsertSorted(TMetaStrCounter::Create(0, reinterpret_cast<const uint8_t*>(thirty.data()), 30, 6),
                               index);
    s.Part->Meta->InsertSorted(TMetaStrCounter::Create(96, reinterpret_cast<const uint8_t*>(thirtyOne.data()), 31, 6),
                               index);
    const TEventTexts t = Words();
    const TBuiltRows b = s.Rows();
    std::vector<TRowTexts> texts;
    for (const TEditObj& r : b.Rows)
        texts.push_back(MakeRowTexts(r, s.B.Song(), t));
    // Two ticks with a meta and a sysex each: rows 0 and 1 belong to tick 0 with the lengths that
    // fit, rows 2 and 3 to tick 96 with those one too long. A meta keeps its text in Value2, a
    // sysex in Value1.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].Type, "Meta"); // a forward pass: in front of the sysex of its tick
    EXPECT_EQ(texts[0].Value1, "Marker");
    EXPECT_EQ(texts[0].Value2, thirty);
    EXPECT_EQ(texts[1].Value1, "F0 10 10 10 10 10 10 10 10 10 10 10 10 10 F7");
    EXPECT_EQ(texts[2].Value2, "TooLong");
    EXPECT_EQ(texts[3].Value1, "TooLong");
    EXPECT_EQ(texts[1].Brush, 0x00FF00u);
}

// Every kind of row drawn into an image: a selected row is black with white
// text, and each row ends with its black line.
TEST(EventRowTexts, PaintedRows)
{
    TTextSong s;
    s.Part->Notes->InsertEvent(0, 0x90, 60, 100);
    s.Part->Notes->InsertEvent(48, 0x80, 60, 0);
    // This note gets no note-off, so the picture also contains the row of an open note.
    s.Part->Notes->InsertEvent(96, 0x90, 62, 90);
    s.Part->Ctrls->InsertEvent(0, 0xB0, 7, 100);
    s.Part->Ctrls->InsertEvent(0, 0xC0, 5, 0);
    s.Part->Ctrls->InsertEvent(0, 0xE0, 0, 64);
    s.B.ChordSymbol(0, "Am7").Lyric(0, "la").Key(2, 3);
    const TEventTexts t = Words();
    const TBuiltRows b = s.Rows();
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    // The columns must be measured with the font the painter uses below, or the texts would not
    // fit their places.
    const TEventColumns columns = TEventColumns::Measure(QFontMetrics(font), t);
    QImage image(420, int(b.Rows.size()) * EventRowHeight, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter p(&image);
    p.setFont(font);
    for (std::size_t i = 0; i < b.Rows.size(); ++i) {
        const QRect r(0, int(i) * EventRowHeight, image.width(), EventRowHeight);
        int32_t bar = 0, beat = 0, tick = 0;
        s.B.Song().TaktArtList->TickToBarBeatTick(b.Rows[i].Tick, bar, beat, tick);
        PaintEventRow(p, r, MakeRowTexts(b.Rows[i], s.B.Song(), t), i == 1, bar, beat, tick, columns);
    }
    // Ends the painting before the image is saved and its pixels are read.
    p.end();
    image.save(QStringLiteral(MV_BINARY_DIR "/event_rows.png"));
    for (std::size_t i = 0; i < b.Rows.size(); ++i) {
        // The last pixel line of row i; the next row starts one below it. The column two pixels
        // from the right edge lies clear of the texts, so only line and background are sampled.
        const int bottom = int(i + 1) * EventRowHeight - 1;
        EXPECT_EQ(image.pixelColor(image.width() - 2, bottom), QColor(Qt::black)) << i;
    }
    // Row 1 selected: black background right of its texts.
    EXPECT_EQ(image.pixelColor(image.width() - 2, EventRowHeight + 3), QColor(Qt::black));
    // Row 0 keeps its colour.
    const TRowTexts first = MakeRowTexts(b.Rows[0], s.B.Song(), t);
    // Takes the colour apart with red in the lowest byte: 0x0000FF becomes QColor(255, 0, 0).
    EXPECT_EQ(image.pixelColor(image.width() - 2, 3),
              QColor(int(first.Brush & 0xFF), int((first.Brush >> 8) & 0xFF), int(first.Brush >> 16)));
}

// Each column of a row ends before the next one starts, in both languages:
// the longest type labels ("Polyphoner Druck") and values ("Anschlag
// 127/127", "Sequenzer-spezifisch") included.
TEST(EventRowTexts, NoColumnRunsIntoTheNextInEitherLanguage)
{
    TTextSong s;
    AddRowsOfEveryKind(s);
    const TBuiltRows b = s.Rows();
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    const QFontMetrics m(font);
    for (const char* table : {"de.tsv", "gb.tsv"}) {
        const TEventTexts t = LanguageWords(table);
        const TEventColumns c = TEventColumns::Measure(m, t);
        // Leaves 120 pixels for the third value, which has no column after it to limit it.
        QImage image(c.Value3 + 120, int(b.Rows.size()) * EventRowHeight, QImage::Format_RGB32);
        QPainter p(&image);
        p.setFont(font);
        for (std::size_t i = 0; i < b.Rows.size(); ++i) {
            const TRowTexts r = MakeRowTexts(b.Rows[i], s.B.Song(), t);
            SCOPED_TRACE(std::string(table) + " " + r.Type + " " + r.Value1);
            const int typeEnd = c.Type + Advance(m, r.Type);
            // The track number is right-aligned: it ends at c.Track and begins its own width to
            // the left, which is where the type label has to stop. Rows with a track below 1 have
            // no number to run into.
            if (r.Track >= 1) {
                EXPECT_LT(typeEnd, c.Track - Advance(m, std::to_string(r.Track)));
            }
            if (!r.Value1.empty()) {
                // Without a track number the type label may reach across the empty track column,
                // so the further of the two ends counts.
                EXPECT_LT(std::max(typeEnd, c.Track), c.Value1);
            }
            if (!r.Value2.empty()) {
                // A row with MetaData starts its second value 4 pixels further right, so its first
                // value may be that much wider.
                EXPECT_LT(c.Value1 + Advance(m, r.Value1), c.Value2 + (r.MetaData ? 4 : 0));
            }
            if (!r.Value3.empty()) {
                EXPECT_LT(c.Value2 + Advance(m, r.Value2), c.Value3);
            }
            const QRect rect(0, int(i) * EventRowHeight, image.width(), EventRowHeight);
            // Bar, beat and tick are fixed, as only the columns from the type onwards are compared
            // here.
            PaintEventRow(p, rect, r, false, 1, 1, 0, c);
        }
        p.end();
        image.save(QStringLiteral(MV_BINARY_DIR "/event_rows_%1.png").arg(QLatin1String(table)));
    }
}

} // namespace event_row_texts_test
