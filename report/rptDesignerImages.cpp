#include "report/rptDesignerImages.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"

namespace {

TCustomImageList* gButtons = nullptr;
TCustomImageList* gDisabledButtons = nullptr;

// The colour that marks transparent pixels while the greyed pictures are made; the
// greyed look is drawn in the button highlight and shadow colours only.
constexpr TColor kBackground = clOlive;

// Appends to the disabled list the greyed form of each image of the list it has not
// greyed yet.
void AddDisabledForms()
{
    TBitmap cell;
    cell.SetPixelFormat(pf24bit);
    cell.SetSize(gButtons->GetWidth(), gButtons->GetHeight());
    TCanvas* canvas = cell.GetCanvas();
    for (Integer i = gDisabledButtons->GetCount(); i < gButtons->GetCount(); ++i) {
        canvas->GetBrush()->SetColor(kBackground);
        canvas->FillRect(Rect(0, 0, cell.GetWidth(), cell.GetHeight()));
        gButtons->Draw(canvas, 0, 0, i, false);
        gDisabledButtons->AddMasked(&cell, kBackground);
    }
}

void Load()
{
    if (gButtons)
        return;
    gButtons = new TCustomImageList(16, 16);
    gButtons->ResourceLoad(rtBitmap, "RPTDESIGNERBUTTONS", kBackground);
}

} // namespace

TCustomImageList* rptDesignerButtonImages()
{
    Load();
    return gButtons;
}

// The greyed twins are made when the disabled list is first asked for (most designer
// sessions never ask); from then on appended pictures are greyed as they come.
TCustomImageList* rptDesignerDisabledButtonImages()
{
    Load();
    if (!gDisabledButtons) {
        gDisabledButtons = new TCustomImageList(16, 16);
        AddDisabledForms();
    }
    return gDisabledButtons;
}

Integer rptAddDesignerButtonImages(TBitmap* Strip, TColor MaskColor)
{
    Load();
    const Integer first = gButtons->GetCount();
    gButtons->AddMasked(Strip, MaskColor);
    if (gDisabledButtons) AddDisabledForms();
    return first;
}

namespace plat {
void FreeDesignerButtonImages()
{
    delete gButtons;
    gButtons = nullptr;
    delete gDisabledButtons;
    gDisabledButtons = nullptr;
}
} // namespace plat
