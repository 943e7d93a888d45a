#pragma once
// The tempo mark input: a text such as a note, "=" and a number, typed with
// eleven note buttons that insert characters of the chord music font.

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TTempoEingabeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int SymbolCount = 11;
    explicit TTempoEingabeDlg(QWidget *parent = nullptr);

    void Setup(const QString &text, const QString &fontName);
    QString GetText() const;
    QString GetFontName() const;
    // Button n (1..11): the music font comes on, the character goes in at
    // the caret.
    void MultiToolBttnBttnChecked(int n);
    void FontCheckBoxClick();

    QLineEdit *Edit = nullptr;
    QCheckBox *FontCheckBox = nullptr;
    std::array<QPushButton *, SymbolCount> Symbols{};
};

// The chord music font the tempo marks use.
extern const char *const TempoMarkFontName;
