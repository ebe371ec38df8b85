// Panels, bevels, shapes, images, paint boxes, splitters and radio groups.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

using TPanelBevel = TBevelCut;
TALO_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer);
TALO_ENUM(TBevelStyle, bsLowered, bsRaised);
TALO_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle);
// In the platform's namespace: the grid's row selection modes have the value name rsNone too.
namespace plat {
TALO_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern);
} // namespace plat
using plat::TResizeStyle;

using TCanResizeSplitEvent = TEvent<void(TObject* Sender, Integer& NewSize, bool& Accept)>;

// Draws a one-pixel 3-D frame Width times, each ring inside the last; Rect shrinks by it.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);

class TCustomPanel : public TCustomControl {
    TALO_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* AOwner);
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TPanelBevel GetBevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel GetBevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel Value);
    Integer GetBevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(Integer Value);
    TBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetFullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool Value) { fullRepaint_ = Value; }
    // A locked panel is kept as it is while the form's children are rebuilt.
    bool GetLocked() const { return locked_; }
    void SetLocked(bool Value) { locked_ = Value; }
    void AdjustClientRect(TRect& Rect) override;
    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;

private:
    TAlignment alignment_ = taCenter;
    TPanelBevel bevelInner_ = bvNone;
    TPanelBevel bevelOuter_ = bvRaised;
    Integer bevelWidth_ = 1;
    TBorderStyle borderStyle_ = bsNone;
    bool fullRepaint_ = true;
    bool locked_ = false;
};

class TPanel : public TCustomPanel {
    TALO_CLASS(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

class TBevel : public TGraphicControl {
    TALO_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape GetShape() const { return shape_; }
    void SetShape(TBevelShape Value);
    TBevelStyle GetStyle() const { return style_; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

class TShape : public TGraphicControl {
    TALO_CLASS(TShape, TGraphicControl)
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;
    TShapeType GetShape() const { return shape_; }
    void SetShape(TShapeType Value);
    TPen* GetPen() const { return pen_.get(); }
    void SetPen(TPen* Value) { pen_->Assign(Value); }
    TBrush* GetBrush() const { return brush_.get(); }
    void SetBrush(TBrush* Value) { brush_->Assign(Value); }

protected:
    void Paint() override;

private:
    TShapeType shape_ = stRectangle;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
};

class TImage : public TGraphicControl {
    TALO_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* GetPicture() const { return picture_.get(); }
    void SetPicture(TPicture* Value) { picture_->Assign(Value); }
    bool GetStretch() const { return stretch_; }
    void SetStretch(bool Value);
    bool GetCenter() const { return center_; }
    void SetCenter(bool Value);
    bool GetProportional() const { return proportional_; }
    void SetProportional(bool Value);
    bool GetTransparent() const { return transparent_; }
    void SetTransparent(bool Value);
    // A canvas to draw on the picture (a bitmap is made when the picture is empty).
    TCanvas* GetCanvas();
    // Where the picture is drawn inside the control.
    TRect DestRect();

protected:
    void Paint() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

private:
    void PictureChanged(TObject* Sender);
    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false, center_ = false, proportional_ = false, transparent_ = false;
};

class TPaintBox : public TGraphicControl {
    TALO_CLASS(TPaintBox, TGraphicControl)
public:
    explicit TPaintBox(TComponent* AOwner);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

// A bar tool bars dock into and float out of: a dock site whose docked bars keep the
// places they are dropped at or given.
class TCustomControlBar : public TCustomControl {
    TALO_CLASS(TCustomControlBar, TCustomControl)
public:
    explicit TCustomControlBar(TComponent* AOwner);

protected:
    void Paint() override;
};

class TControlBar : public TCustomControlBar {
    TALO_CLASS(TControlBar, TCustomControlBar)
public:
    using TCustomControlBar::TCustomControlBar;
};

// A bar that resizes the aligned control before it (along its own alignment).
class TSplitter : public TGraphicControl {
    TALO_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* AOwner);
    Integer GetMinSize() const { return minSize_; }
    void SetMinSize(Integer Value) { minSize_ = Value; }
    bool GetAutoSnap() const { return autoSnap_; }
    void SetAutoSnap(bool Value) { autoSnap_ = Value; }
    TResizeStyle GetResizeStyle() const { return resizeStyle_; }
    void SetResizeStyle(TResizeStyle Value) { resizeStyle_ = Value; }
    TCanResizeSplitEvent OnCanResize;
    TNotifyEvent OnMoved;

    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The control the splitter resizes (the neighbour on its alignment side).
    TControl* FindResizeControl();

protected:
    void Paint() override;

private:
    void MoveTo(Integer delta);
    Integer minSize_ = 30;
    bool autoSnap_ = true;
    TResizeStyle resizeStyle_ = plat::rsUpdate;
    TControl* control_ = nullptr;
    TPoint downPos_;
    Integer startSize_ = 0;
    bool dragging_ = false;
};

class TCustomRadioGroup : public TCustomGroupBox {
    TALO_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
    explicit TCustomRadioGroup(TComponent* AOwner);
    ~TCustomRadioGroup() override;
    TStrings* GetItems() const { return items_.get(); }
    void SetItems(TStrings* Value) {
        if (!Value) plat::AssignError(nullptr, items_.get());   // the list's own answer to nil
        items_->Assign(*Value);
    }
    Integer GetItemIndex() const { return itemIndex_; }
    void SetItemIndex(Integer Value);
    Integer GetColumns() const { return columns_; }
    void SetColumns(Integer Value);
    // The radio button of an item.
    TRadioButton* GetButtons(Integer Index) const;
    void Dispatch(TMessage& Message) override;

protected:
    virtual bool CanModify() { return true; }
    void ArrangeButtons();
    void UpdateButtons();

private:
    std::unique_ptr<TStringList> items_;
    std::vector<TRadioButton*> buttons_;
    Integer itemIndex_ = -1;
    Integer columns_ = 1;
};

class TRadioGroup : public TCustomRadioGroup {
    TALO_CLASS(TRadioGroup, TCustomRadioGroup)
public:
    explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
};
