/*
 * Asks for one MIDI key with a slider. The caller sets the key, runs the dialog and reads the key
 * back if it was accepted; the slider itself holds the value, so there is no copy to keep in step.
 */
#include "scoreeditor/ui/TSplitKeyDlg.h"

#include "controls/C2_Containers.h"
#include "controls/qor_scl.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace ScoreOptions;

TSplitKeyDlg::TSplitKeyDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSplitKeyDlg"));
    setWindowTitle(Text(8850));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColour);
    setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    TC2_QORGroupBox *group = Box(this, Text(8851));
    auto *g = new QVBoxLayout(group);
    Slider = new TScrollComponent(group);
    Slider->setObjectName(QStringLiteral("Slider"));
    Slider->SetMinValue(0);
    // The same bounds are used for clamping in SetSplitKey; both rest on MaxKey.
    Slider->SetMaxValue(MaxKey);
    Slider->SetLEDVisible(true);
    Slider->setMinimumSize(260, 40);
    g->addWidget(Slider);
    outer->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(Text(7100), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(Text(7101), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(HelpButton(this, "?331_0,a3,a33"));
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Values outside the keyboard are moved to its nearest end: -1 becomes 0 and 130 becomes 127.
void TSplitKeyDlg::SetSplitKey(int key) { Slider->SetValue(std::clamp(key, 0, MaxKey)); }

// Also returns the slider's current value after Cancel, so check the dialog's result first.
int TSplitKeyDlg::GetSplitKey() const { return Slider->GetValue(); }
