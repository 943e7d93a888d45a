/*
 * A yes/no question before a conversion: the flag picks the group title and two explaining lines,
 * and the answer is the dialog's result. Nothing is converted here; that is left to the caller
 * once the dialog is accepted.
 */
#include "styles/ui/TCtabChangeDlg.h"

#include "base/LanguageTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int CaptionText = 11050;
constexpr int ClassicGroupText = 11051, Ctb2GroupText = 11052;
constexpr int ClassicLines[2] = {11053, 11054};
constexpr int Ctb2Lines[2] = {11055, 11056};
constexpr int OkText = 7100, CancelText = 7101;
const QColor WindowColour(0xE0, 0xDE, 0xD8);
const QColor FrameColour(0xA0, 0x9D, 0x94);

// The fallback goes to GetLangText along with the text number; the window title passes its own
// instead of the default.
QString Lang(int id, const char *fallback = ".E.") { return QString::fromStdString(GetLangText(id, fallback)); }

} // namespace

TCtabChangeDlg::TCtabChangeDlg(QWidget *parent, bool toCtb2) : QDialog(parent)
{
    setObjectName(QStringLiteral("CtabChangeDlg"));
    setWindowTitle(Lang(CaptionText, "..."));
    setFixedSize(460, 170);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WindowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    auto *group = new QGroupBox(Lang(toCtb2 ? ClassicGroupText : Ctb2GroupText), this);
    group->setObjectName(QStringLiteral("ChangeGroup"));
    group->setGeometry(12, 10, 436, 100);
    group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid %1; margin-top: 8px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; left: 8px; }")
                             .arg(FrameColour.name()));
    // Both arrays hold two text numbers, which the loop below relies on. A third line would need
    // the loop, the arrays and the group's height changed together.
    const int *lines = toCtb2 ? ClassicLines : Ctb2Lines;
    for (int i = 0; i < 2; ++i) {
        auto *line = new QLabel(Lang(lines[i]), group);
        line->setObjectName(QStringLiteral("ExplainLabel%1").arg(i + 1));
        // The lines are 30 apart and 26 high, at y = 26 and y = 56 inside the group.
        line->setGeometry(12, 26 + 30 * i, 412, 26);
        line->setWordWrap(true);
    }
    auto *ok = new QPushButton(Lang(OkText), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setGeometry(276, 128, 80, 28);
    // Makes Enter confirm the conversion.
    ok->setDefault(true);
    auto *cancel = new QPushButton(Lang(CancelText), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setGeometry(368, 128, 80, 28);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
