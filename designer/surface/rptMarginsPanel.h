// The sheet of paper under the design surface: its border with a shadow and the dotted
// margins. The surface lies over the printable area; presses, moves and releases on the
// margins go on to the surface in its own client coordinates, so gestures work over the
// whole sheet.
#pragma once

#include "platform/stdctrls/ExtCtrls.h"

class TrptDesignerWorkspace;

class TMarginsPanel : public TCustomPanel {
    TALO_CLASS(TMarginsPanel, TCustomPanel)
public:
    TMarginsPanel(TComponent* AOwner, TrptDesignerWorkspace* Workspace);
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // A point of the panel in the surface's client coordinates.
    TPoint ToSurface(Integer X, Integer Y) const;

    TrptDesignerWorkspace* workspace_;
};
