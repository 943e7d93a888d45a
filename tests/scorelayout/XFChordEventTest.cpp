// The XF chord body as the MIDI file writer stores it in a sequencer-specific
// meta event (type 0x7F), and read back the way the reader does: the first
// three bytes (0x43 0x7B 0x01) go, the rest is decoded.
#include "scorelayout/ChordNames.h"
#include "song/TMetaStrCounter.h"

#include <gtest/gtest.h>

namespace xf_chord_event_test {

namespace {

TEST(XFChordEvent, RoundTripThroughAMetaEvent)
{
    struct {
        const char *Text;
        const char *Back;
    } cases[] = {
        {"Am7@3", "Am7"},    {"F/C", "F/C"},     {"Hm7", "Bm7"},           {"Csus4", "Csus"},
        {"C7sus4", "C7sus"}, {"Bb", "Bb"},       {"F#m7b5/E", "F#m7b5/E"}, {"C/C", "C"},
        {"C/E7", "C/E7"},    {"C/Em7", "C/Em7"}, {"G/F#m", "G/F#m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const TBytes body = ChordTextToXFChord(c.Text, true);
        ASSERT_EQ(body.size(), 7u);
        auto event = TMetaStrCounter::Create(96, body.data(), int32_t(body.size()), 0x7F);
        TWriter w;
        event->WriteToStream(w);
        TReader r(w.Data(), w.Format());
        const auto back = TMetaStrCounter::CreateFromReader(r);
        ASSERT_EQ(back->MetaType, 0x7F);
        ASSERT_GT(back->Data.size(), 3u);
        EXPECT_EQ(XFChordToChordText(TBytes(back->Data.begin() + 3, back->Data.end())), c.Back);
    }
}

} // namespace

} // namespace xf_chord_event_test
