// Non-visual report objects: datasets, connections and any other component that sits
// on a report's data or dialog page. The designer shows each one as a 28 by 28 button
// with its picture and its name under it; none of them reaches the prepared pages.
#pragma once

#include "report/rptComponent.h"

class TCustomImageList;

class TrptDialogComponent : public TrptReportComponent {
    TALO_CLASS(TrptDialogComponent, TrptReportComponent)
public:
    explicit TrptDialogComponent(TComponent* AOwner);
    // The wrapped component goes first.
    ~TrptDialogComponent() override;

    // The wrapped platform component (nil until a derived class creates one).
    TComponent* GetComponent() const { return component_; }

    // The button of the object at (Left, Top), 28 by 28 again whatever was set, with the
    // picture its object registration names and the name centred under it. Scales and
    // offsets do not apply: the designer shows these objects at their own size.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

protected:
    // Derived classes create their component and hand it over here (owned from then on).
    void SetComponent(TComponent* AComponent);
    // Left and Top travel as the whole numbers "pLeft" and "pTop" in component streams
    // (the object's position on its page is not a published property); only objects
    // of a report write them.
    void DefineProperties(TFiler* Filer) override;

private:
    TComponent* component_ = nullptr;
};

// The pictures of the report objects (16 by 16) that object registrations refer to by
// their ImageIndex; the modules that register objects with pictures fill it. Loaded on
// first use from the embedded strip, which also holds the pictures of the report (34),
// its report, dialog and data pages (35, 36, 37) and of bands (40).
TCustomImageList* rptObjectButtonImages();

namespace plat {
// Frees the object pictures (shut-down).
void FreeObjectButtonImages();
} // namespace plat
