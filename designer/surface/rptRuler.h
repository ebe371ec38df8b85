// The measuring strips along the top and the left edge of the design area: ticks and
// numbers in centimetres, inches, pixels or characters that follow the zoom and the
// scroll position, and a marker where the mouse is. A ruler aligned to the left is
// vertical; any other alignment draws it across.
//
// The scale is worked out apart from the window (RulerMarks), so what a ruler shows for a
// unit, zoom and scroll position can be checked without painting.
#pragma once

#include "platform/stdctrls/ExtCtrls.h"

#include <functional>
#include <optional>
#include <vector>

TALO_ENUM(TrptRulerUnits, ruCM, ruInches, ruPixels, ruChars);

// What a ruler shows, in its own pixels.
struct TrptRulerGeometry {
    TrptRulerUnits Units = ruCM;
    Extended Scale = 1;
    Integer Offset = 0;    // where the origin lies (the page's edge when it is in view)
    Integer Start = 0;     // pixels of the page scrolled out of view before Offset
    Integer Size = 0;      // length of the scale; 0: up to the ruler's end
    bool Vertical = false;
    Integer Extent = 0;    // the ruler's length (height when vertical, else width)
};

// One tick: a line of Length pixels, or a number (Label not empty) in its place.
struct TrptRulerMark {
    Integer At = 0;        // pixel along the ruler
    Integer Length = 0;
    String Label;
    bool operator==(const TrptRulerMark&) const = default;
};

// Pixels between two ticks: a millimetre, a tenth of an inch, a tenth of a character
// (17 pixels high on a vertical ruler, 9.6 wide on a horizontal one) or a pixel, zoomed.
Extended RulerStep(TrptRulerUnits Units, Extended Scale, bool Vertical);
// The ticks and numbers in order; TextWidth measures a number as the ruler draws it.
std::vector<TrptRulerMark> RulerMarks(const TrptRulerGeometry& Geometry,
                                      const std::function<Integer(const String&)>& TextWidth);
// The pixel of the mouse marker for a position in the ruler's units; none when it lies
// before Offset (scrolled out of view).
std::optional<Integer> RulerMarkerAt(const TrptRulerGeometry& Geometry, Extended Position);

class TrptRuler : public TPanel {
    TALO_CLASS(TrptRuler, TPanel)
public:
    explicit TrptRuler(TComponent* AOwner);

    Integer GetOffset() const { return offset_; }
    void SetOffset(Integer Value);
    Extended GetScale() const { return scale_; }
    void SetScale(Extended Value);
    Integer GetStart() const { return start_; }
    void SetStart(Integer Value);
    TrptRulerUnits GetUnits() const { return units_; }
    void SetUnits(TrptRulerUnits Value);
    // Where the marker stands, in the ruler's units (pixels for ruPixels).
    Extended GetPosition() const { return position_; }
    void SetPosition(Extended Value);
    Integer GetSize() const { return size_; }
    void SetSize(Integer Value);

    bool IsVertical() const { return GetAlign() == alLeft; }
    TrptRulerGeometry Geometry() const;
    // Places the origin for a page whose edge lies at PageEdge inside a scroll box whose
    // own edge lies at BoxEdge along the ruler: the page's edge (past the box's border)
    // while it is in view, else the box's edge with the hidden part as Start.
    void FollowPage(Integer BoxEdge, Integer PageEdge);

    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;

private:
    Integer offset_ = 0;
    Extended scale_ = 1;
    Integer start_ = 0;
    TrptRulerUnits units_ = ruCM;
    Extended position_ = 0;
    Integer size_ = 0;
};

void PublishRuler();
