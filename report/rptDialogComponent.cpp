/*
 * Gives a report object that stands for a platform component its button picture on the page and
 * its streamed position. A derived class hands its component to SetComponent, and the object owns
 * it until it is replaced or the object dies. Draw looks up the class in the object registry and
 * takes the picture from one image list shared by the whole process, which is built on first
 * request and lives until FreeObjectButtonImages.
 */
#include "report/rptDialogComponent.h"

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtti/Filer.h"
#include "report/rptRegistry.h"

namespace {

constexpr Integer ButtonSize = 28;

TCustomImageList* gObjectButtons = nullptr;

Integer Rounded(Extended Value)
{
    return Integer(Round(Value));
}

} // namespace

TrptDialogComponent::TrptDialogComponent(TComponent* AOwner) : TrptReportComponent(AOwner)
{
    ObjectStyle.Exclude(osOutput);
    SetWidth(ButtonSize);
    SetHeight(ButtonSize);
}

TrptDialogComponent::~TrptDialogComponent()
{
    delete component_;
}

void TrptDialogComponent::SetComponent(TComponent* AComponent)
{
    // The held component goes before the new one is stored, so AComponent must be a different one;
    // nullptr just drops the old.
    delete component_;
    component_ = AComponent;
}

void TrptDialogComponent::DefineProperties(TFiler* Filer)
{
    TrptReportComponent::DefineProperties(Filer);
    // Governs writing only: both readers are defined either way. Fractions are lost, so a Left of
    // 12.6 travels as 13.
    const bool inReport = GetReport() != nullptr;
    Filer->DefineProperty(
        "pLeft", [this](TReader* r) { SetLeft(r->ReadInteger()); },
        [this](TWriter* w) { w->WriteInteger(Rounded(GetLeft())); }, inReport);
    Filer->DefineProperty(
        "pTop", [this](TReader* r) { SetTop(r->ReadInteger()); },
        [this](TWriter* w) { w->WriteInteger(Rounded(GetTop())); }, inReport);
}

void TrptDialogComponent::Draw(TCanvas* Canvas, Extended, Extended, Extended, Extended)
{
    SetWidth(ButtonSize);
    SetHeight(ButtonSize);
    TRect square = Rect(Rounded(GetLeft()), Rounded(GetTop()), Rounded(GetLeft() + ButtonSize),
                        Rounded(GetTop() + ButtonSize));
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->FillRect(square);
    DrawEdge(Canvas->GetHandle(), &square, EDGE_RAISED, BF_RECT);

    const Integer image = GetObjectRegistry()->ImageIndexOf(ClassType());
    // A class without a picture (-1), or with an index past the loaded strip, shows a bare button.
    // The inset of 6 centres the picture: (28 - 16) / 2.
    if (image != -1 && image < rptObjectButtonImages()->GetCount())
        rptObjectButtonImages()->Draw(Canvas, square.Left + 6, square.Top + 6, image);

    TFont* font = Canvas->GetFont();
    font->SetName("Tahoma");
    font->SetSize(8);
    font->SetColor(clBlack);
    font->SetStyle({});
    Canvas->GetBrush()->SetColor(clWindow);
    const String name = GetName();
    // A name 60 wide starts (60 - 28) / 2 = 16 left of the button; one 20 wide gives -4 and starts
    // 4 inside it.
    Canvas->TextOut(square.Left - (Canvas->TextWidth(name) - ButtonSize) / 2, square.Bottom + 4, name);
}

TCustomImageList* rptObjectButtonImages()
{
    if (!gObjectButtons) {
        gObjectButtons = new TCustomImageList(16, 16);
        gObjectButtons->ResourceLoad(rtBitmap, "RPTOBJECTBUTTONS", clOlive);
    }
    return gObjectButtons;
}

namespace plat {
void FreeObjectButtonImages()
{
    delete gObjectButtons;
    // Cleared so that a later request loads the list again instead of returning a freed one.
    gObjectButtons = nullptr;
}
} // namespace plat
