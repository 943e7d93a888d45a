#pragma once
// Small helpers the option pages share: language texts, the dialog colours
// and controls placed at design positions.

#include <QColor>
#include <QLabel>
#include <QString>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Window background $D8DEE0 and the frame colour $949DA0 (Windows values).
QColor OptionsBackground();
QColor OptionsFrameColour();
// Colours stored as Windows values (blue-green-red).
QColor ColourOfWindowsValue(int32_t value);
int32_t WindowsValueOfColour(const QColor& colour);

QString Lang(int id);
// The text with ":" appended.
QString LangColon(int id);

void PaintBackground(QWidget* w, const QColor& colour);
QGroupBox* MakeGroup(QWidget* parent, const char* name, int x, int y, int w, int h);
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w = 160, int h = 18);
QCheckBox* MakeCheck(QWidget* parent, const char* name, int x, int y, int w = 220);
QRadioButton* MakeRadio(QWidget* parent, const char* name, int x, int y, int w = 200);
QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w = 90, int h = 24);
QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w = 60);
// A sunken panel that shows a colour.
QLabel* MakeColourPanel(QWidget* parent, const char* name, int x, int y, int w = 40, int h = 20);
void ShowColour(QLabel* panel, int32_t windowsColour);
int32_t PanelColour(const QLabel* panel);

// The colour picker placed with its bottom-right corner at the anchor's
// top-left corner; true with a colour chosen.
bool PickColourAt(QWidget* anchor, int32_t& colour);

// A sunken panel that shows a path: cut in the middle ("...") when it is
// wider than the panel, the whole path in its tool tip.  Path() is what the
// pages store.
class TPathPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPathPanel(QWidget* parent = nullptr);
    QString Path() const { return FPath; }
    void SetPath(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFitted();
    QString FPath;
};
TPathPanel* MakePathPanel(QWidget* parent, const char* name, int x, int y, int w, int h = 20);
