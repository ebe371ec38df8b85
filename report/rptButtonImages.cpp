// The button pictures the resources object hands out: the designer's, the preview
// window's and the dialog objects' (16 by 16, kept where their windows load them) and the
// report wizards' (32 by 32, kept here).
#include "report/rptResources.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "report/rptDesignerImages.h"
#include "report/rptDialogComponent.h"
#include "report/rptPreviewWindow.h"
#include "report/rptUtils.h"

namespace {

// Cuts Strip into pictures of W by H (its bottom-left pixel's colour transparent) and
// appends them to List, every second one to Second when there is one; with ClearFirst
// the lists are emptied first.
void FillFromStrip(TBitmap* Strip, Integer W, Integer H, bool ClearFirst, TCustomImageList* List,
                   TCustomImageList* Second = nullptr)
{
    if (ClearFirst) {
        List->Clear();
        if (Second) Second->Clear();
    }
    FillImageList(Strip, W, H, Second, List);
}

} // namespace

TCustomImageList* TrptResources::GetDesignerButtonImages()
{
    return rptDesignerButtonImages();
}

TCustomImageList* TrptResources::GetPreviewButtonImages()
{
    return rptPreviewButtonImages();
}

TCustomImageList* TrptResources::GetObjectButtonImages()
{
    return rptObjectButtonImages();
}

TCustomImageList* TrptResources::GetWizardButtonImages()
{
    if (!wizardImages_) {
        wizardImages_ = std::make_unique<TCustomImageList>(32, 32);
        wizardImages_->ResourceLoad(rtBitmap, "RPTWIZARDBUTTONS", clOlive);
    }
    return wizardImages_.get();
}

void TrptResources::SetDesignerButtonImages(TBitmap* Strip, bool ClearFirst)
{
    // The twin is made (greyed from the list) before the strip's disabled pictures join it.
    TCustomImageList* disabled = rptDesignerDisabledButtonImages();
    FillFromStrip(Strip, 16, 16, ClearFirst, GetDesignerButtonImages(), disabled);
}

void TrptResources::SetPreviewButtonImages(TBitmap* Strip, bool ClearFirst)
{
    FillFromStrip(Strip, 16, 16, ClearFirst, GetPreviewButtonImages());
}

void TrptResources::SetObjectButtonImages(TBitmap* Strip, bool ClearFirst)
{
    FillFromStrip(Strip, 16, 16, ClearFirst, GetObjectButtonImages());
}

void TrptResources::SetWizardButtonImages(TBitmap* Strip, bool ClearFirst)
{
    FillFromStrip(Strip, 32, 32, ClearFirst, GetWizardButtonImages());
}
