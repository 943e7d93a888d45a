/*
 * Checks the editing of meta event templates on two levels: the plain rules for names and bytes,
 * and the dialog that applies them to a TMetaLibrary. The dialog tests call its methods directly
 * through a TDlgRig, whose callbacks replace the name question and the refusal message, and then
 * compare the library's names and the current template's bytes. The first three bytes of a
 * template are fixed, and data bytes start at index 3.
 */
#include "ShellTestEnv.h"

#include "devices/TMetaLibrary.h"
#include "shell/MetaEventEditing.h"
#include "shell/TMetaEventDlg.h"
#include "shell/TMetaRowList.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include "controls/qor_scl.h"
#include <QTest>
#include <QTimer>

namespace meta_event_dlg_test {

namespace {

// Each template gets five bytes, FF 01 02 41 42, with the names in brackets: three fixed ones and
// two data bytes at indexes 3 and 4.
std::unique_ptr<TMetaLibrary> Library(std::initializer_list<const char*> names)
{
    auto lib = std::make_unique<TMetaLibrary>(std::string());
    for (const char* n : names)
        lib->Add(std::make_unique<TMetaEvent>(n, 1, "FF[MetaEvent]01[Element Type]02[Length]41[A]42[B]"));
    return lib;
}

// A dialog whose name questions answer from a queue.
struct TDlgRig {
    // Declared before the dialog, so it is destroyed after it: the dialog works on this object
    // through a plain pointer.
    std::unique_ptr<TMetaLibrary> List;
    TMetaEventDlg Dlg;
    std::vector<QString> Answers;
    int Refusals = 0;
    explicit TDlgRig(std::initializer_list<const char*> names) : List(Library(names))
    {
        // Returning true accepts the name. With an empty queue the proposal in name stays as it
        // is; otherwise the oldest answer replaces it.
        Dlg.AskName = [this](QString& name, int) {
            if (Answers.empty()) return true; // take the proposal
            name = Answers.front();
            Answers.erase(Answers.begin());
            return true;
        };
        Dlg.TellFixedByte = [this] { ++Refusals; };
        Dlg.SetList(List.get());
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (int i = 0; i < List->Count(); ++i) n.push_back((*List)[i]->Name);
        return n;
    }
    std::vector<int> Values() const
    {
        // Needs a current template; with an empty library there is none.
        std::vector<int> v;
        for (int i = 0; i < Dlg.CurrentTemplate()->Infos.Count(); ++i) v.push_back(Dlg.CurrentTemplate()->Infos[i]->Value);
        return v;
    }
};

} // namespace

// Names are compared without regard to case, and the first free number is appended. A new "Marker"
// meets "Marker" and "marker-1" and becomes "Marker-2"; template 1 may keep "Marker", since it
// does not clash with itself.
TEST(MetaEventEditingTest, UniqueNamesLeaveTheRenamedTemplateOut)
{
    auto lib = Library({"Text", "Marker", "marker-1"});
    struct Case {
        const char* Entered;
        int Renamed; // -1: a new template
        const char* Result;
    };
    const Case cases[] = {
        {"Cue", -1, "Cue"},         {"TEXT", -1, "TEXT-1"},      {"Marker", -1, "Marker-2"},
        {"Text", 0, "Text"},        {"Marker", 1, "Marker"},     {"Marker", 0, "Marker-2"},
        {"marker-1", 2, "marker-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entered);
        EXPECT_EQ(UniqueTemplateName(*lib, c.Entered, c.Renamed < 0 ? nullptr : (*lib)[c.Renamed]), c.Result);
    }
}

TEST(MetaEventEditingTest, ByteRules)
{
    // The arguments are an index and the number of bytes. Fixed indexes 0 to 2 lead to the first
    // data byte, 3; with only three bytes there is none and the result is -1.
    EXPECT_EQ(SelectableByte(0, 5), 3);
    EXPECT_EQ(SelectableByte(2, 5), 3);
    EXPECT_EQ(SelectableByte(4, 5), 4);
    EXPECT_EQ(SelectableByte(1, 3), -1);
    // Both places must be data bytes: 2 and 0 are fixed, and 5 lies past the end of five bytes.
    EXPECT_TRUE(ByteSwapAllowed(3, 4, 5));
    EXPECT_FALSE(ByteSwapAllowed(2, 4, 5));
    EXPECT_FALSE(ByteSwapAllowed(4, 0, 5));
    EXPECT_FALSE(ByteSwapAllowed(3, 5, 5));
    EXPECT_EQ(TypeButtonOf(127), 127);
    // -1 stands for a type without a button of its own.
    EXPECT_EQ(TypeButtonOf(0), -1);
    EXPECT_EQ(TypeButtonOf(89), -1);
    EXPECT_TRUE(ShowsCharacter('A'));
    EXPECT_FALSE(ShowsCharacter(' '));
    EXPECT_FALSE(ShowsCharacter(127));
    EXPECT_TRUE(ShowsCharacter(0xE9));
    EXPECT_FALSE(ShowsCharacter(255));
}

TEST(MetaEventDlgTest, TemplatesInsertRenameDeleteAndSwap)
{
    TDlgRig r({"Text"});
    r.Dlg.InsMetaEvent(); // proposal taken twice: distinct names
    r.Dlg.InsMetaEvent();
    ASSERT_EQ(r.List->Count(), 3);
    EXPECT_NE(r.Names()[1], r.Names()[2]);
    EXPECT_EQ((*r.List)[2]->Infos.Count(), 3);
    EXPECT_EQ((*r.List)[2]->Infos[0]->Value, 0xFF);
    EXPECT_EQ(r.Dlg.CurrentTemplate(), (*r.List)[2]);
    r.Answers = {QStringLiteral("Text")};
    r.Dlg.ChgMetaEvent(0); // its own name: unchanged
    EXPECT_EQ(r.Names()[0], "Text");
    r.Answers = {QStringLiteral("text")};
    // "text" clashes with "Text" despite the case, so the answer is stored as "text-1".
    r.Dlg.ChgMetaEvent(1);
    EXPECT_EQ(r.Names()[1], "text-1");
    const std::string third = r.Names()[2];
    // A drag swaps the two templates. Moving the third one to the front would have left "Text" in
    // second place.
    r.Dlg.DragTemplate(2, 0);
    EXPECT_EQ(r.Names(), (std::vector<std::string>{third, "text-1", "Text"}));
    r.Dlg.SelectTemplate(1);
    r.Dlg.DelMetaEvent();
    EXPECT_EQ(r.Names(), (std::vector<std::string>{third, "Text"}));
    // The template that followed the deleted one moves up to its index and is selected.
    EXPECT_EQ(r.Dlg.CurrentTemplate(), (*r.List)[1]);
    r.Dlg.DelMetaEvent();
    r.Dlg.DelMetaEvent();
    EXPECT_EQ(r.List->Count(), 0);
    EXPECT_EQ(r.Dlg.CurrentTemplate(), nullptr);
    EXPECT_EQ(r.Dlg.ByteList->Count(), 0);
}

TEST(MetaEventDlgTest, FixedBytesStayAndRefusedDragsAreToldOnce)
{
    TDlgRig r({"Two bytes"});
    EXPECT_EQ(r.Dlg.CurrentByte(), 3);
    r.Dlg.ClickByte(1); // a fixed byte selects the first data byte
    EXPECT_EQ(r.Dlg.CurrentByte(), 3);
    // One end of each drag is a fixed byte, so each is refused with one message and the bytes stay
    // as they were.
    r.Dlg.DragByte(4, 1);
    r.Dlg.DragByte(0, 4);
    EXPECT_EQ(r.Refusals, 2);
    EXPECT_EQ(r.Values(), (std::vector<int>{0xFF, 1, 2, 0x41, 0x42}));
    r.Dlg.DragByte(4, 3);
    EXPECT_EQ(r.Values(), (std::vector<int>{0xFF, 1, 2, 0x42, 0x41}));
    EXPECT_EQ(r.Refusals, 2);
    // Insert after the selected byte; after the length byte from a fixed one.
    r.Dlg.ClickByte(4);
    r.Dlg.SetByteValue(0x7A);
    EXPECT_EQ(r.Dlg.LabelAscii->text(), QStringLiteral("z"));
    // The new byte has the value 0, goes in behind the selected index 4 and becomes the selected
    // one at 5.
    r.Dlg.InsMetaInhalt();
    EXPECT_EQ(r.Values(), (std::vector<int>{0xFF, 1, 2, 0x42, 0x7A, 0}));
    EXPECT_EQ(r.Dlg.CurrentByte(), 5);
    // Delete the last data byte: the one before it is selected.
    r.Dlg.DelMetaInhalt();
    EXPECT_EQ(r.Dlg.CurrentByte(), 4);
    r.Dlg.DelMetaInhalt();
    r.Dlg.DelMetaInhalt();
    EXPECT_EQ(r.Values(), (std::vector<int>{0xFF, 1, 2}));
    r.Dlg.DelMetaInhalt(); // the three fixed bytes stay
    EXPECT_EQ(r.Values(), (std::vector<int>{0xFF, 1, 2}));
    // With no data byte left nothing is selected that could be named.
    EXPECT_FALSE(r.Dlg.MetaNameEdit->isEnabled());
}

TEST(MetaEventDlgTest, TypeButtons)
{
    TDlgRig r({"Lyric"});
    // A type button writes the type to the template and to byte 1 alike, and locks the scroller,
    // which only the other-type button opens.
    r.Dlg.TypeButtonClick(5);
    EXPECT_EQ(r.Dlg.CurrentTemplate()->MetaType, 5);
    EXPECT_EQ(r.Values()[1], 5);
    EXPECT_FALSE(r.Dlg.MetaTypeScroller->isEnabled());
    r.Dlg.TypeButtonClick(-1); // the other-type button keeps the type
    EXPECT_EQ(r.Dlg.CurrentTemplate()->MetaType, 5);
    EXPECT_TRUE(r.Dlg.MetaTypeScroller->isEnabled());
}

TEST(MetaEventDlgTest, LookAndCancelKeepsTheLibrary)
{
    TDlgRig r({"Text", "Copyright", "Sequencer"});
    r.Dlg.show();
    QImage img(r.Dlg.size(), QImage::Format_ARGB32);
    r.Dlg.render(&img);
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/shell_gallery");
    QDir().mkpath(dir);
    img.save(dir + QStringLiteral("/meta_events.png"));
    // The selected byte row is grey, a fixed byte row sky blue.
    const QRect selected = r.Dlg.ByteList->RowRect(3);
    // The image covers the whole dialog, so a point in the row list has to be converted to dialog
    // coordinates before its pixel is read.
    const QPoint inSelected = r.Dlg.ByteList->mapTo(&r.Dlg, selected.topLeft() + QPoint(20, 8));
    EXPECT_EQ(img.pixelColor(inSelected), QColor(0x80, 0x80, 0x80));
    const QPoint inFixed = r.Dlg.ByteList->mapTo(&r.Dlg, r.Dlg.ByteList->RowRect(0).topLeft() + QPoint(20, 8));
    EXPECT_EQ(img.pixelColor(inFixed), QColor(166, 202, 240));

    QTimer::singleShot(0, [&] { QTest::keyClick(&r.Dlg, Qt::Key_Escape); });
    // Escape ends this dialog with a result of 3, not with the 0 of QDialog::Rejected.
    EXPECT_EQ(r.Dlg.exec(), 3);
}

} // namespace meta_event_dlg_test
