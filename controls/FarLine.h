// A windowless divider: one straight line from the control's top-left corner at an angle
// of 0 to 90 degrees. Between 1 and 44 degrees the control is as high as the line drops,
// between 45 and 89 as wide as it runs, so the line ends in its far corner.
#pragma once

#include "platform/stdctrls/ExtCtrls.h"

class TFarLine : public TPaintBox {
    TALO_CLASS(TFarLine, TPaintBox)
public:
    explicit TFarLine(TComponent* AOwner);
    ~TFarLine() override;

    // Applies the size rule of the angle on the way (see the class comment).
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    Integer GetPenWidth() const { return FPenWidth; }
    void SetPenWidth(Integer Value);
    TPenStyle GetPenStyle() const { return FPenStyle; }
    void SetPenStyle(TPenStyle Value);
    // Kept within 0..90.
    Integer GetAngle() const { return FAngle; }
    void SetAngle(Integer Value);
    bool GetLock() const { return FLock; }
    void SetLock(bool Value) { FLock = Value; }
    bool GetNeedPrint() const { return FNeedPrint; }
    void SetNeedPrint(bool Value) { FNeedPrint = Value; }

    // The length of the line for a width and height: the nearest integer to the diagonal.
    static Integer LineLength(Integer Width, Integer Height);

protected:
    void Paint() override;

private:
    // The size the angle's rule settles on from (Width, Height).
    void FitToAngle(Integer& Width, Integer& Height) const;

    Integer FPenWidth = 1;
    TPenStyle FPenStyle = psSolid;
    Integer FAngle = 0;
    bool FLock = false;
    bool FNeedPrint = true;
};
