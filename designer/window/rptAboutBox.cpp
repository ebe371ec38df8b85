/*
 * Builds a fixed-size, borderless window in its constructor from controls placed by coordinates,
 * then reacts to a click on an address and to the Esc key. AddLinkRow makes each address label and
 * ties it to LinkClick, which works out what to open from the label's own caption and tag. WebL
 * and MailL are null when their address is empty, so code that uses them must test first.
 */
#include "designer/window/rptAboutBox.h"

#include "designer/editors/rptEditorControls.h"
#include "platform/devices/Process.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

TrptAboutForm::TrptAboutForm(TComponent* AOwner, const TrptAboutLinks& Links) : TForm(AOwner)
{
    SetCaption(GetResourceString(2600));
    // Without a border there is no title bar to close the window by, so the Esc handling in
    // KeyDown matters.
    SetBorderStyle(bsNone);
    SetClientWidth(261);
    SetClientHeight(265);
    SetColor(clWindow);
    SetPosition(poScreenCenter);
    // Lets the form see keys before the focused control does; KeyDown relies on this to catch Esc.
    SetKeyPreview(true);
    auto* frame = rptPlace<TBevel>(this, this, 0, 0, 261, 265);
    frame->SetShape(bsFrame);

    // The picture area: the product's name in large type.
    TitleL = rptPlace<TLabel>(this, this, 8, 28, 245, 40);
    TitleL->SetAlignment(taCenter);
    TitleL->SetAutoSize(false);
    TitleL->GetFont()->SetSize(20);
    TitleL->GetFont()->SetStyle({fsBold});
    TitleL->SetCaption("ZeraVurudi");
    // The strings are in the system code page, which has no registered sign of its own.
    auto* trademark = rptPlace<TLabel>(this, this, 222, 26, 20, 13);
    trademark->SetCaption("(R)");
    auto* separator = rptPlace<TBevel>(this, this, 16, 112, 229, 2);
    separator->SetShape(bsTopLine);

    VersionL = rptPlace<TLabel>(this, this, 8, 80, 245, 13);
    VersionL->SetAlignment(taCenter);
    VersionL->SetAutoSize(false);
    // An owner that is null or not a designer gives a null pointer here, and the version label
    // then stays empty.
    const auto* designer = dynamic_cast<TrptCustomDesigner*>(AOwner);
    // "Version" in the interface's own language, as the report settings dialog words it.
    VersionL->SetCaption(designer ? GetResourceString(4721) + " " + designer->GetReport()->GetVersion() : String());

    if (!Links.Web.empty()) {
        auto* visit = rptPlace<TLabel>(this, this, 8, 128, 245, 13);
        visit->SetAlignment(taCenter);
        visit->SetAutoSize(false);
        visit->SetCaption(GetResourceString(2601));
    }
    WebL = AddLinkRow(156, 2602, Links.Web, 1);
    MailL = AddLinkRow(200, 2603, Links.Mail, 2);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TLabel* TrptAboutForm::AddLinkRow(Integer Top, Integer CaptionId, const String& Address, Integer Tag)
{
    if (Address.empty()) return nullptr;
    auto* caption = rptPlace<TLabel>(this, this, 24, Top, 213, 13);
    caption->SetCaption(GetResourceString(CaptionId));
    auto* link = rptPlace<TLabel>(this, this, 24, Top + 18, 213, 13);
    // LinkClick opens this caption, so the label must hold the bare address with nothing added.
    link->SetCaption(Address);
    link->SetTag(Tag);
    link->GetFont()->SetColor(clNavy);
    link->GetFont()->SetStyle({fsUnderline});
    link->SetCursor(crHandPoint);
    link->OnClick = TNotifyEvent(this, &TrptAboutForm::LinkClick);
    return link;
}

void TrptAboutForm::LinkClick(TObject* Sender)
{
    auto* link = static_cast<TLabel*>(Sender);
    // Tag 2 puts "mailto:" before the caption; any other tag opens the caption unchanged.
    const String target = link->GetTag() == 2 ? "mailto:" + link->GetCaption() : link->GetCaption();
    ShellExecute(GetHandle(), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TrptAboutForm::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) {
        // Zero marks the key as handled.
        Key = 0;
        SetModalResult(mrCancel);
        return;
    }
    TForm::KeyDown(Key, Shift);
}
