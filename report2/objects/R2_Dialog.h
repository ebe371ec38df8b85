// Objects of dialog pages: non-visual components, drawn as a fixed 28 x 28 icon, and
// controls, drawn by letting the platform control paint itself into a bitmap. The
// concrete components and controls are add-ins; their live controls are parented by the
// engine's hidden dialog form.
#pragma once

#include "report2/objects/R2_Class.h"

class TControl;
class TForm;

// The engine's hidden form "R2DialogForm" that owns the controls of dialog pages; nil
// until the engine makes it, and again once it is freed.
TForm* R2DialogForm();
void SetR2DialogForm(TForm* Form);

class TR2DialogComponent : public TR2View {
    TALO_CLASS(TR2DialogComponent, TR2View)
public:
    TR2DialogComponent();

    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // The icon at 28 x 28 pixels, whatever size was loaded.
    void Draw(TCanvas* ACanvas) override;

    // The bitmap resource drawn as the icon.
    String BitmapName = "R2_DialogComponent";

protected:
    bool NameTaken(TR2Report* AReport, const String& Name) const override;
    void SetCanvas(TCanvas* ACanvas);
    void DrawIcon();
};

class TR2DialogControl : public TR2DialogComponent {
    TALO_CLASS(TR2DialogControl, TR2DialogComponent)
public:
    Integer GetTabOrder() const { return TabOrder; }
    void SetTabOrder(Integer Value) { TabOrder = Value; }

    // The control painted at the object's size.
    void Draw(TCanvas* ACanvas) override;

    Integer TabOrder = -1;
    // The control the object stands for; made and owned by the add-in.
    TControl* Control = nullptr;

protected:
    void PaintControl();
};

// Publishes the dialog object classes (the engine's start-up).
void PublishDialogClasses();
