// The frame of report views and styles: which of the four lines are drawn, their colour,
// style and width (each line may differ from the frame), and a drop shadow.
#pragma once

#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"

TALO_ENUM(TrptFrameType, ftLeft, ftRight, ftTop, ftBottom);
using TrptFrameTypes = Set<TrptFrameType>;
TALO_ENUM(TrptFrameStyle, fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot,
          fsSquare);

class TrptFrame;

// The widest line or shadow a frame has, in pixels: a line this wide already covers an A4
// page. What the designer's editors take; a wider one no page draws.
inline constexpr Extended rptMaxFrameWidth = 1000;

// One line of a frame; stored only where it differs from its frame.
class TrptFrameLine : public TPersistent {
    TALO_CLASS(TrptFrameLine, TPersistent)
public:
    explicit TrptFrameLine(TrptFrame* AFrame) : frame_(AFrame) {}
    // Colour, style and width of another line.
    void Assign(TPersistent* Source) override;

    Integer GetColor() const { return color_; }
    void SetColor(Integer Value) { color_ = Value; }
    TrptFrameStyle GetStyle() const { return style_; }
    void SetStyle(TrptFrameStyle Value) { style_ = Value; }
    Extended GetWidth() const { return width_; }
    void SetWidth(Extended Value) { width_ = Value; }
    TrptFrame* GetFrame() const { return frame_; }

private:
    TrptFrame* frame_;
    Integer color_ = 0;
    TrptFrameStyle style_ = fsSolid;
    Extended width_ = 1;
};

class TrptFrame : public TPersistent {
    TALO_CLASS(TrptFrame, TPersistent)
public:
    TrptFrame();
    ~TrptFrame() override;
    // All values and the four lines of another frame.
    void Assign(TPersistent* Source) override;

    TrptFrameTypes GetTyp() const { return typ_; }
    void SetTyp(TrptFrameTypes Value) { typ_ = Value; }
    Integer GetColor() const { return color_; }
    // The writers of Color, Style and Width set the four lines too.
    void SetColor(Integer Value);
    TrptFrameStyle GetStyle() const { return style_; }
    void SetStyle(TrptFrameStyle Value);
    Extended GetWidth() const { return width_; }
    void SetWidth(Extended Value);
    bool GetDropShadow() const { return dropShadow_; }
    void SetDropShadow(bool Value) { dropShadow_ = Value; }
    Integer GetShadowColor() const { return shadowColor_; }
    void SetShadowColor(Integer Value) { shadowColor_ = Value; }
    Extended GetShadowWidth() const { return shadowWidth_; }
    void SetShadowWidth(Extended Value) { shadowWidth_ = Value; }
    TrptFrameLine* GetLeftLine() const { return &lines_[0]; }
    TrptFrameLine* GetTopLine() const { return &lines_[1]; }
    TrptFrameLine* GetRightLine() const { return &lines_[2]; }
    TrptFrameLine* GetBottomLine() const { return &lines_[3]; }
    void SetLeftLine(TrptFrameLine* Value) { lines_[0].Assign(Value); }
    void SetTopLine(TrptFrameLine* Value) { lines_[1].Assign(Value); }
    void SetRightLine(TrptFrameLine* Value) { lines_[2].Assign(Value); }
    void SetBottomLine(TrptFrameLine* Value) { lines_[3].Assign(Value); }

    // The attributes ("Frame.Color", ..., "Frame.LeftLine.Width" ...) in which this frame
    // differs from Ref. A line is compared with its own frame where the frame's value of
    // that kind is written, else with Ref's line.
    String WriteChangedAttributes(const TrptFrame* Ref) const;

private:
    TrptFrameTypes typ_;
    Integer color_ = 0;
    TrptFrameStyle style_ = fsSolid;
    Extended width_ = 1;
    bool dropShadow_ = false;
    Integer shadowColor_ = 0;
    Extended shadowWidth_ = 4;
    // Held in the frame (every view has a frame, and a report has thousands of views);
    // the property getters hand out non-const lines of a const frame.
    mutable TrptFrameLine lines_[4]{TrptFrameLine(this), TrptFrameLine(this), TrptFrameLine(this),
                                    TrptFrameLine(this)};
};

// Publishes the frame classes (start-up of the library).
void PublishFrame();
