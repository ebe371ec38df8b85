/*
 * Runs a modal box with a sound and answers with the key that closed it. ShowError and AskConfirm
 * both go through ShowWarnBox, which creates the form, fills its text fields and shows it.
 * FormShow then copies the fields to the labels and starts the sound, FormKeyDown sets the result,
 * and FormClose ends the sound. The fields are read only at that showing, so a later change to
 * them does not reach the labels. TellCashier stands apart and uses the system's message box.
 */
#include "app/UnitOfWarnForm.h"

#include "app/UnitOfPubFunc.h"

#include "controls/UiBorder.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "platform/core/Strings.h"
#include "platform/devices/Sound.h"
#include "platform/gfx/Colors.h"

#include <memory>

const char* const WarnDefaultTitle = "  INFORMATION  ";
const char* const WarnDefaultHint = "ESC-CANCEL  ENT-SI... ...";

TFormOfWarnForm::TFormOfWarnForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(476);
    SetClientHeight(279);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);

    Panel1 = new TUiPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetColor(clBlack);
    Panel1->SetBorderOuter(fsBump);
    Panel1->SetCaption("");

    auto label = [this](Integer top, Integer height, Integer size) {
        auto* l = new TUiLabel(this);
        l->SetParent(Panel1);
        l->SetAutoSize(false);
        // 12 pixels stay free on both sides: 12 + 452 + 12 = 476, the form's width.
        l->SetBounds(12, top, 452, height);
        l->SetAlignment(taCenter);
        l->SetLayout(tlCenter);
        l->SetTransparent(true);
        l->GetFont()->SetColor(clWhite);
        l->GetFont()->SetSize(size);
        return l;
    };
    auto line = [this](Integer top) {
        auto* b = new TUiBorder(this);
        b->SetParent(Panel1);
        b->SetBounds(12, top, 452, 2);
        return b;
    };
    UiLabel1 = label(10, 40, 18);
    UiLabel1->SetBlinking(true);
    UiLabel1->SetBlinkColor(clRed);
    UiBorder1 = line(54);
    UiLabel3 = label(60, 160, 14);
    UiLabel3->SetWordWrap(true);
    UiBorder2 = line(224);
    UiLabel2 = label(230, 40, 12);

    OnShow = TNotifyEvent(this, &TFormOfWarnForm::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfWarnForm::FormKeyDown);
    OnClose = TCloseEvent(this, &TFormOfWarnForm::FormClose);
}

void TFormOfWarnForm::FormShow(TObject*)
{
    UiLabel1->SetCaption(TitleText);
    UiLabel3->SetCaption(MessageText);
    UiLabel2->SetCaption(HintText);
    // SND_ASYNC returns at once, so the box can be answered while the sound plays. SND_MEMORY
    // plays straight from the string's bytes, which must therefore stay unchanged until the sound
    // ends.
    if (RepeatSound == 1)
        sndPlaySound(SoundRepeat.data(), SND_MEMORY | SND_ASYNC | SND_NODEFAULT | SND_LOOP);
    else
        sndPlaySound(SoundError.data(), SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

// Other keys set no result, so the box stays open.
void TFormOfWarnForm::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_ESCAPE)
        SetModalResult(2);
    else if (Key == VK_RETURN)
        SetModalResult(1);
}

void TFormOfWarnForm::FormClose(TObject*, TCloseAction&)
{
    // A null sound stops the one playing; without this the looped one would go on after the
    // answer.
    sndPlaySound(nullptr, 0);
}

namespace {

Integer ShowWarnBox(const String& message, const String& title, const String& hint, Integer repeatSound)
{
    // Deletes the form on return, although Application is its owner.
    std::unique_ptr<TFormOfWarnForm> box(new TFormOfWarnForm(Application));
    box->MessageText = message;
    // Trim serves only the test: a title with text keeps its own spaces.
    box->TitleText = Trim(title).empty() ? String(WarnDefaultTitle) : title;
    box->HintText = Trim(hint).empty() ? String(WarnDefaultHint) : hint;
    box->RepeatSound = repeatSound;
    return box->ShowModal();
}

} // namespace

Integer ShowError(const String& message, const String& title, const String& hint)
{
    return ShowWarnBox(message, title, hint, 0);
}

Integer AskConfirm(const String& message, const String& title, const String& hint)
{
    return ShowWarnBox(message, title, hint, 1);
}

Integer TellCashier(const char* text, UINT flags)
{
    return MessageBoxEx(GetActiveWindow(), text, "Information", flags, MAKELANGID(LANG_SPANISH, SUBLANG_DEFAULT));
}
