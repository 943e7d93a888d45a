#include "controls/TNumberField.h"

#include "../common/NumberFieldInputs.h"
#include "base/TextHelpers.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace number_field_test {

namespace {

// Counts the beeps of refused characters while it lives.
struct TBeeps {
    int Count = 0;
    TBeeps()
    {
        SetBeepHandler([this] { ++Count; });
    }
    ~TBeeps() { SetBeepHandler({}); }
};

// Types the text into a cleared field, key by key.
QString Typed(QLineEdit& edit, const QString& keys)
{
    edit.clear();
    QTest::keyClicks(&edit, keys);
    return edit.text();
}

} // namespace

// The three rules while a number is typed, key by key: what the field shows
// and whether it beeped.
TEST(NumberField, EachTypingRuleShowsAndBeepsAsItSays)
{
    using T = TNumberField::TTyping;
    using K = TNumberField::TKind;
    const struct {
        K Kind;
        T Typing;
        int Min, Max;
        const char* Keys;
        const char* Shown;
        bool Beeps;
    } cases[] = {
        // The leading digits that fit stay.
        {K::Integer, T::DropDigits, 0, 500, "99999", "99", true},
        {K::Integer, T::DropDigits, 0, 500, "500", "500", false},
        {K::Integer, T::DropDigits, 0, 500, "5000", "500", true},
        {K::Integer, T::DropDigits, 1, 40, "999", "9", true},
        {K::Integer, T::DropDigits, 1, 40, "12", "12", false},
        {K::Integer, T::DropDigits, 0, 500, "abc", "", true},
        // Kept as typed: leading zeros, a number below the minimum that may
        // still grow into the range, either separator, an exponent.
        {K::Integer, T::DropDigits, 1, 40, "05", "05", false},
        {K::Integer, T::DropDigits, 1, 40, "007", "007", false},
        {K::Integer, T::DropDigits, 1, 40, "0099", "0099", false},
        {K::Integer, T::DropDigits, -100, 300, "12,5", "12.5", false},
        {K::Integer, T::DropDigits, -100, 300, "12.5", "12.5", false},
        {K::Integer, T::DropDigits, 0, 500, "1e9", "1e9", false},
        {K::Integer, T::DropDigits, 0, 500, "-5", "-5", false},
        {K::Integer, T::DropDigits, -100, 300, "-50", "-50", false},
        // The digit that would pass the maximum goes again; a number below
        // the minimum waits for the field to be left.
        {K::Integer, T::TypedLimit, 1, 250, "300", "30", true},
        {K::Integer, T::TypedLimit, 1, 250, "250", "250", false},
        {K::Integer, T::TypedLimit, 1, 250, "2509", "250", true},
        {K::Integer, T::TypedLimit, 1, 250, "0", "0", false},
        {K::Integer, T::TypedLimit, 1, 250, "07", "07", false},
        {K::Millimetres, T::Free, 0, 23622, "1e9", "1e9", false},
        // Only reduced to a number while typing; the range when left.
        {K::Millimetres, T::Free, 0, 23622, "12,5x", "12.5", false},
        {K::Millimetres, T::Free, 0, 23622, "-20", "-20", false},
        {K::Integer, T::Free, -9999, 9999, "1a2", "12", false},
    };
    SetLocaleDecimalSeparator('.');
    for (const auto& c : cases) {
        QLineEdit edit;
        TNumberField::Attach(&edit, c.Kind, c.Min, c.Max, c.Typing);
        TBeeps beeps;
        EXPECT_EQ(Typed(edit, QLatin1String(c.Keys)), QLatin1String(c.Shown)) << c.Keys << " in " << c.Min << ".." << c.Max;
        EXPECT_EQ(beeps.Count > 0, c.Beeps) << c.Keys << " in " << c.Min << ".." << c.Max;
    }
}

// Leaving the field shows the nearest valid value, in the language's
// decimal separator; the value a page stores never lies outside the range,
// whatever the text.
TEST(NumberField, LeavingShowsTheNearestValidValue)
{
    const struct {
        TNumberField::TKind Kind;
        int Min, Max;
        const char* Text;
        char Separator;
        int Value;
        const char* Shown;
    } cases[] = {
        {TNumberField::TKind::Integer, 0, 500, "99999", '.', 500, "500"},
        {TNumberField::TKind::Integer, 1, 40, "", '.', 1, "1"},
        {TNumberField::TKind::Integer, 1, 40, "-", '.', 1, "1"},
        {TNumberField::TKind::Integer, 1, 40, "05", '.', 5, "5"},
        {TNumberField::TKind::Integer, 1, 40, "007", ',', 7, "7"},
        {TNumberField::TKind::Integer, 1, 40, "0", '.', 1, "1"},
        {TNumberField::TKind::Integer, 1, 40, "1e9", '.', 40, "40"},
        {TNumberField::TKind::Integer, 1, 40, "2e1", '.', 20, "20"},
        {TNumberField::TKind::Integer, -100, 300, "12,5", '.', 12, "12"},
        {TNumberField::TKind::Integer, -100, 300, "12.5", ',', 12, "12"},
        {TNumberField::TKind::Integer, -100, 300, "12,6", ',', 13, "13"},
        {TNumberField::TKind::Integer, 0, 300, "abc", '.', 0, "0"},
        {TNumberField::TKind::Millimetres, 0, 23622, "1e9", '.', 23622, "1000.0"},
        {TNumberField::TKind::Millimetres, 0, 23622, "1e-999", '.', 0, "0.0"},
        {TNumberField::TKind::Millimetres, 0, 2244, "-20", ',', 0, "0,0"},
        {TNumberField::TKind::Millimetres, 1181, 23622, "", '.', 1181, "50.0"},
        {TNumberField::TKind::Millimetres, 0, 2244, "12,5", '.', 295, "12.5"},
        {TNumberField::TKind::Millimetres, 0, 2244, "12.5", ',', 295, "12,5"},
        {TNumberField::TKind::Millimetres, 0, 23622, "9999999999999999", '.', 23622, "1000.0"},
    };
    for (const auto& c : cases) {
        SetLocaleDecimalSeparator(c.Separator);
        QLineEdit edit;
        TNumberField* field = TNumberField::Attach(&edit, c.Kind, c.Min, c.Max);
        edit.setText(QLatin1String(c.Text));
        EXPECT_EQ(field->Value(), c.Value) << c.Text;
        QSignalSpy edited(field, &TNumberField::Edited);
        emit edit.editingFinished();
        EXPECT_EQ(edit.text(), QLatin1String(c.Shown)) << c.Text;
        EXPECT_EQ(edited.count(), 1) << "a corrected text is an edit too";
    }
    SetLocaleDecimalSeparator('.');
}

// Whatever is pasted, a field of either kind shows a valid value once left.
TEST(NumberField, EveryBadInputEndsAsAValidValue)
{
    for (TNumberField::TKind kind : {TNumberField::TKind::Integer, TNumberField::TKind::Millimetres})
        for (TNumberField::TTyping typing :
             {TNumberField::TTyping::Free, TNumberField::TTyping::DropDigits, TNumberField::TTyping::TypedLimit}) {
            QLineEdit edit;
            TNumberField* field = TNumberField::Attach(&edit, kind, 1, 250, typing);
            for (const QString& input : BadNumberInputs(*field)) {
                EnterAndLeave(&edit, input);
                EXPECT_TRUE(ShowsValidValue(&edit)) << input.left(20).toStdString() << " shows "
                                                    << edit.text().left(20).toStdString();
            }
        }
}

// A length shown in tenths of a millimetre is rounded: a field gives back
// the print units it was given while its text is the one shown, and what
// its text says once the user typed something else or the range shrank.
TEST(NumberField, AnUntouchedLengthGivesBackWhatItWasGiven)
{
    constexpr int32_t A4Width = 4960, Margin = 256; // shown as 210.0 and 10.8 mm
    const struct {
        int32_t Given;
        const char* Typed; // nothing: left as shown
        int32_t Max;       // the range's new maximum, 0: unchanged
        int32_t Value;
    } cases[] = {
        {A4Width, nullptr, 0, A4Width},
        {Margin, nullptr, 0, Margin},
        {Margin, "10.9", 0, 257},
        {Margin, "10.8", 0, Margin}, // the same text typed again
        {A4Width, nullptr, 2244, 2244},
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        TNumberField* field = TNumberField::Attach(&edit, TNumberField::TKind::Millimetres, 0, 23622);
        field->SetValue(c.Given);
        if (c.Typed)
            Typed(edit, QLatin1String(c.Typed));
        if (c.Max)
            field->SetRange(0, c.Max);
        EXPECT_EQ(field->Value(), c.Value) << c.Given << " " << (c.Typed ? c.Typed : "-");
        if (!c.Typed && !c.Max) {
            EXPECT_FALSE(field->ShowValid()) << "the text shown is already the valid one";
        }
    }
}

// A key typed onto a text the program put in is weighed against that text:
// "4" shown in 1..40 and a "5" typed at its end would be 45, so the "5" is
// refused with a beep and the "4" stays; a "0" makes 40 and is taken.  The
// program's text may come with the edit's signals on or blocked, or as the
// field's value, and a text the user typed before is not what counts.
TEST(NumberField, AKeyTypedOntoAProgramsTextIsWeighedAgainstThatText)
{
    const struct {
        const char* How;
        std::function<void(QLineEdit&, TNumberField&)> Put;
    } puts[] = {
        {"setText", [](QLineEdit& edit, TNumberField&) { edit.setText(QStringLiteral("4")); }},
        {"blocked setText",
         [](QLineEdit& edit, TNumberField&) {
             const QSignalBlocker quiet(edit);
             edit.setText(QStringLiteral("4"));
         }},
        {"SetValue", [](QLineEdit&, TNumberField& field) { field.SetValue(4); }},
    };
    const struct {
        const char* Key;
        const char* Shown;
        bool Beeps;
    } keys[] = {{"5", "4", true}, {"0", "40", false}};
    for (const auto& put : puts)
        for (const auto& key : keys) {
            QLineEdit edit;
            TNumberField* field = TNumberField::Attach(&edit, TNumberField::TKind::Integer, 1, 40,
                                                       TNumberField::TTyping::DropDigits);
            Typed(edit, QStringLiteral("12"));
            put.Put(edit, *field);
            TBeeps beeps;
            QTest::keyClick(&edit, Qt::Key_End);
            QTest::keyClicks(&edit, QLatin1String(key.Key));
            EXPECT_EQ(edit.text(), QLatin1String(key.Shown)) << put.How << " then " << key.Key;
            EXPECT_EQ(beeps.Count > 0, key.Beeps) << put.How << " then " << key.Key;
        }
}

} // namespace number_field_test
