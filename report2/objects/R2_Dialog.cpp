// Objects of dialog pages: components drawn as their icon, controls painted by the
// platform control itself.
#include "report2/objects/R2_Dialog.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_Report.h"

namespace {
// Draws the objects of a dialog page and holds the one process-wide pointer to the hidden form.
// SetR2DialogForm stores the form together with a callback that resets the pointer on freeing, and
// NameTaken and PaintControl test the pointer before using it. Both Draw methods call SetCanvas
// first and paint between BeginDraw and EndDraw: a component paints an icon, while a control sizes
// its live control, has it paint into a bitmap and copies that to the page canvas.
TForm* gDialogForm = nullptr;
}  // namespace

TForm* R2DialogForm() { return gDialogForm; }

void SetR2DialogForm(TForm* Form)
{
    gDialogForm = Form;
    // Forgotten when freed, whoever frees it.
    if (Form)
        CallWhenFreed(Form, [](void* Freed) {
            // The comparison matters when the form has been replaced: freeing the old one must not
            // clear the pointer to the new one.
            if (gDialogForm == Freed)
                gDialogForm = nullptr;
        }, Form);
}

TR2DialogComponent::TR2DialogComponent()
{
    SetSpWidth(28);
    SetSpHeight(28);
}

// A name must also be free among the components owned by the hidden form.
bool TR2DialogComponent::NameTaken(TR2Report* AReport, const String& Name) const
{
    return TR2View::NameTaken(AReport, Name) || (gDialogForm && gDialogForm->FindComponent(Name));
}

void TR2DialogComponent::SaveToStream(TStream* Stream)
{
    // LoadFromStream reads this word and drops it. The two methods must keep the same fields in
    // the same order and widths, or everything after the difference is misread.
    StreamSaveWord(Stream, 0);
    StreamSaveWord(Stream, Word(StreamWord));
    for (Integer value : {Left, Top, Width, Height})
        StreamSaveInt(Stream, value);
    StreamSaveBits(Stream, Flags);
    StreamSaveByte(Stream, Byte(Restrictions.Mask()));
    StreamSaveString(Stream, name_);
    StreamSaveFlag(Stream, Visible);
}

void TR2DialogComponent::LoadFromStream(TStream* Stream)
{
    StreamLoadWord(Stream);
    StreamWord = StreamLoadWord(Stream);
    for (Integer* value : {&Left, &Top, &Width, &Height})
        *value = StreamLoadInt(Stream);
    Flags = StreamLoadBits(Stream);
    Restrictions = TR2Restrictions::FromMask(StreamLoadByte(Stream));
    name_ = StreamLoadString(Stream);
    Visible = StreamLoadFlag(Stream);
}

void TR2DialogComponent::SetCanvas(TCanvas* ACanvas)
{
    Canvas = ACanvas;
    if (report_)
        report_->CurView = this;
}

void TR2DialogComponent::Draw(TCanvas* ACanvas)
{
    SetSpWidth(28);
    SetSpHeight(28);
    SetCanvas(ACanvas);
    BeginDraw();
    FillColor = clBtnFace;
    DrawBackground();
    DrawIcon();
    EndDraw();
}

void TR2DialogComponent::DrawIcon()
{
    RECT edge = DrawRect;
    DrawEdge(Canvas->GetHandle(), &edge, BDR_RAISED, BF_RECT);
    TBitmap icon;
    icon.SetHandle(plat::Resources::LoadBitmap(BitmapName));
    TCustomImageList images(24, 24);
    images.AddMasked(&icon, clOlive);
    // A 24 pixel image placed 2 pixels in leaves an even margin in the 28 pixel box; clOlive
    // pixels were masked out above and stay transparent.
    images.Draw(Canvas, DrawRect.Left + 2, DrawRect.Top + 2, 0);
}

void TR2DialogControl::Draw(TCanvas* ACanvas)
{
    SetCanvas(ACanvas);
    if (Control) {
        Control->SetWidth(spWidth());
        Control->SetHeight(spHeight());
    }
    BeginDraw();
    PaintControl();
    EndDraw();
}

void TR2DialogControl::PaintControl()
{
    if (!Control)
        return;
    TBitmap image;
    image.SetSize(spWidth() + 1, spHeight() + 1);
    TCanvas* canvas = image.GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(TRect{0, 0, spWidth() + 1, spHeight() + 1});
    Control->SetLeft(0);
    Control->SetTop(0);
    HDC dc = canvas->GetHandle();
    if (gDialogForm)
        gDialogForm->Show();
    // A windowed control has a handle and can print its frame and client area into a given DC.
    // Other controls have no window to send to, so they get the erase and paint messages directly,
    // with the DC in wParam.
    if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
        SendMessage(windowed->GetHandle(), WM_PRINT, WPARAM(dc), LPARAM(PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND));
    } else {
        Control->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
        Control->Perform(WM_PAINT, WPARAM(dc), 0);
    }
    Canvas->Draw(spLeft(), spTop(), &image);
}

void PublishDialogClasses()
{
    plat::Published<TR2DialogControl>().Property("TabOrder", &TR2DialogControl::GetTabOrder,
                                                 &TR2DialogControl::SetTabOrder);
}
