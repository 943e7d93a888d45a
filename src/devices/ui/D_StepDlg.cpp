/*
 * Edits five key numbers held in the program settings. The constructor builds one number field per
 * KeyFields entry and loads it; TakeMidiKey then puts a played key into whichever field has the
 * focus. Nothing is saved until Button1Click, reached by the OK button or Enter, writes all five
 * fields back.
 */
#include "devices/ui/D_StepDlg.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "devices/ui/DeviceDlgCommon.h"

#include <QKeyEvent>

namespace {

// Fields from top to bottom with their texts and settings.
struct TKeyField {
    int TextId;
    const TIntSetting* Setting;
};
// The order is shared with FFields and with the named pointers set in the constructor: entry 0 is
// PlayNum and entry 4 BackwardNum. Moving an entry means changing those assignments too.
const TKeyField KeyFields[5] = {{8504, &Setting::RemoteKeyPlay},
                                {8503, &Setting::RemoteKeyContinue},
                                {8502, &Setting::RemoteKeyRecord},
                                {8501, &Setting::RemoteKeyStepForward},
                                {8500, &Setting::RemoteKeyStepBack}};

constexpr uint8_t NoteOnFirst = 0x90;
constexpr uint8_t NoteOnLast = 0x9F;

} // namespace

TStepDlg::TStepDlg(QWidget* owner) : QDialog(owner)
{
    DevDlg::SetupForm(this, 8505, 284, 230);
    DevDlg::MakeLabel(this, DevDlg::Label(8506), QRect(150, 8, 120, 16));
    for (int i = 0; i < 5; ++i) {
        DevDlg::MakeLabel(this, DevDlg::Label(KeyFields[i].TextId), QRect(12, 34 + i * 30, 130, 16));
        auto* f = new TLEDNumComponent(this);
        f->setGeometry(150, 30 + i * 30, 60, 24);
        f->SetMinValue(0);
        f->SetMaxValue(127);
        f->SetTabStop(true);
        f->SetValue(ProgramSettings ? GetSetting(*ProgramSettings, *KeyFields[i].Setting)
                                    : KeyFields[i].Setting->Default);
        FFields[i] = f;
    }
    PlayNum = FFields[0];
    ContinueNum = FFields[1];
    RecordNum = FFields[2];
    ForwardNum = FFields[3];
    BackwardNum = FFields[4];
    // Passing &Button1 leaves OK without a modal result, so the form stays open until Button1Click
    // has saved. It also sets Button1, so the connect must follow.
    DevDlg::MakeOkCancelHelp(this, 27, 194, QStringLiteral("?444,a4,a44"), &Button1);
    connect(Button1, &TC2_TextBttn::OnClick, this, &TStepDlg::Button1Click);
    PlayNum->setFocus();
}

TLEDNumComponent* TStepDlg::FocusedField() const
{
    // focusWidget() is the dialog's own focus child. When a button holds it, no field matches and
    // a played key is dropped.
    for (TLEDNumComponent* f : FFields)
        if (f == focusWidget())
            return f;
    return nullptr;
}

void TStepDlg::TakeMidiKey(uint32_t packed)
{
    const uint8_t status = packed & 0xFF;
    const uint8_t key = (packed >> 8) & 0xFF;
    const uint8_t velocity = (packed >> 16) & 0xFF;
    // Controllers and pitch bends moved while learning are no keys.
    if (status < NoteOnFirst || status > NoteOnLast || key > 127 || velocity == 0)
        return;
    if (TLEDNumComponent* f = FocusedField())
        f->SetValue(key);
}

void TStepDlg::Button1Click()
{
    if (ProgramSettings)
        for (int i = 0; i < 5; ++i)
            ProgramSettings->SetInteger(KeyFields[i].Setting->Id, FFields[i]->GetValue());
    // Closes with mrOk even when there are no program settings to write to.
    done(DevDlg::mrOk);
}

void TStepDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        Button1Click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        // Escape ends with mrAbort, while the Cancel button gives mrCancel; neither saves.
        done(DevDlg::mrAbort);
        return;
    }
    QDialog::keyPressEvent(e);
}
