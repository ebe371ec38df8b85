// The report wizards' 32 by 32 pictures, kept by the resources object.
#include "report/rptResources.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "report/rptUtils.h"

// Loads the pictures on the first call and reuses them afterwards; the caller borrows the pointer
// and must not delete it.
TCustomImageList* TrptResources::GetWizardButtonImages()
{
    if (!wizardImages_) {
        wizardImages_ = std::make_unique<TCustomImageList>(32, 32);
        wizardImages_->ResourceLoad(rtBitmap, "RPTWIZARDBUTTONS", clOlive);
    }
    return wizardImages_.get();
}

void TrptResources::SetWizardButtonImages(TBitmap* Strip, bool ClearFirst)
{
    // The getter makes sure the list exists; ClearFirst then decides whether its present pictures
    // stay.
    TCustomImageList* images = GetWizardButtonImages();
    if (ClearFirst) images->Clear();
    FillImageList(Strip, 32, 32, nullptr, images);
}
