// The texts and colours of the event list's rows, and a rendered list.
#include "sequencer/EventRowTexts.h"

#include "../common/SongBuilder.h"
#include "sequencer/TEventRowModel.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TSysexCounterColl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace event_row_texts_test {

namespace {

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

struct TTextSong {
    TSongBuilder B{96, 8};
    TPart* Part = nullptr;
    TTextSong()
    {
        B.Track(2).Part(1, 4);
        Part = B.Song().Track(2)->PartList->Items(0);
        Part->Selected = 1;
    }
    TBuiltRows Rows() { return BuildEventRows(&B.Song(), {}); }
};

} // namespace

TEST(EventRowTexts, NotesShowVelocitiesAndLength)
{
    TTextSong s;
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
    EXPECT_EQ(plain.Value1, "Key 60 ");
    EXPECT_EQ(plain.Value2, "Vel 100");
    EXPECT_EQ(plain.Value3, "Len 48 ");
    EXPECT_EQ(plain.Track, 2);
    EXPECT_EQ(plain.Brush, 0xFFFFFFu);
    EXPECT_EQ(MakeRowTexts(b.Rows[1], s.B.Song(), t).Value2, "Vel 90/64");
    const TRowTexts open = MakeRowTexts(b.Rows[2], s.B.Song(), t);
    EXPECT_EQ(open.Type, "Single");
    EXPECT_EQ(open.Brush, 0x0000FFu);
    EXPECT_EQ(open.Font, 0xFFFFFFu);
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
    std::vector<uint8_t> fifteen(15, 0x10);
    fifteen.front() = 0xF0;
    fifteen.back() = 0xF7;
    std::vector<uint8_t> sixteen = fifteen;
    sixteen.insert(sixteen.begin() + 1, 0x20);
    s.Part->Sysex->InsertAt(0, TSysexMsg(fifteen.data(), fifteen.size()), false);
    s.Part->Sysex->InsertAt(96, TSysexMsg(sixteen.data(), sixteen.size()), false);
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
    s.Part->Notes->InsertEvent(96, 0x90, 62, 90);
    s.Part->Ctrls->InsertEvent(0, 0xB0, 7, 100);
    s.Part->Ctrls->InsertEvent(0, 0xC0, 5, 0);
    s.Part->Ctrls->InsertEvent(0, 0xE0, 0, 64);
    s.B.ChordSymbol(0, "Am7").Lyric(0, "la").Key(2, 3);
    const TEventTexts t = Words();
    const TBuiltRows b = s.Rows();
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    const TEventColumns columns = TEventColumns::Measure(QFontMetrics(font));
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
    p.end();
    image.save(QStringLiteral(MV_BINARY_DIR "/event_rows.png"));
    for (std::size_t i = 0; i < b.Rows.size(); ++i) {
        const int bottom = int(i + 1) * EventRowHeight - 1;
        EXPECT_EQ(image.pixelColor(image.width() - 2, bottom), QColor(Qt::black)) << i;
    }
    // Row 1 selected: black background right of its texts.
    EXPECT_EQ(image.pixelColor(image.width() - 2, EventRowHeight + 3), QColor(Qt::black));
    // Row 0 keeps its colour.
    const TRowTexts first = MakeRowTexts(b.Rows[0], s.B.Song(), t);
    EXPECT_EQ(image.pixelColor(image.width() - 2, 3),
              QColor(int(first.Brush & 0xFF), int((first.Brush >> 8) & 0xFF), int(first.Brush >> 16)));
}

} // namespace event_row_texts_test
