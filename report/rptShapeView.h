// Shapes and lines of report pages. A shape draws a rectangle, a rounded rectangle, an
// ellipse, a triangle, a diamond or one of the two diagonals with the frame's pen over its
// colour and hatch. A line runs along the top or the left edge of its bounds (whichever
// side is longer), or diagonally from the top-left to the bottom-right corner, with
// optional arrow heads at either end.
#pragma once

#include "report/rptMemoView.h"

TALO_ENUM(TrptShapeKind, skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1,
          skDiagonal2);

class TrptShapeView : public TrptView {
    TALO_CLASS(TrptShapeView, TrptView)
public:
    explicit TrptShapeView(TComponent* AOwner);
    String TypeCaption() override;

    TrptShapeKind GetShape() const { return shape_; }
    void SetShape(TrptShapeKind Value) { shape_ = Value; }
    // Corner size of the rounded rectangle, ten device pixels per unit at scale 1 (0: a
    // quarter of the shorter side).
    Integer GetCurve() const { return curve_; }
    void SetCurve(Integer Value) { curve_ = Value; }

    // The figure with the frame's pen, filled with the colour and then the hatch; a
    // double frame draws it twice, the second time inside the first.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // The view's attributes, then Shape.
    String WriteChangedAttributes(TrptComponent* Ref) override;

protected:
    // The palette's shape variants: the flags are the shape kind.
    void ApplyDesignerFlags(Word Flags) override;

private:
    void PaintShape();
    void DrawShape();

    TrptShapeKind shape_ = skRectangle;
    Integer curve_ = 0;
};

class TrptCustomLineView : public TrptStretcheable {
    TALO_CLASS(TrptCustomLineView, TrptStretcheable)
public:
    explicit TrptCustomLineView(TComponent* AOwner);

    bool GetDiagonal() const { return diagonal_; }
    void SetDiagonal(bool Value) { diagonal_ = Value; }
    bool GetArrowStart() const { return arrowStart_; }
    void SetArrowStart(bool Value) { arrowStart_ = Value; }
    bool GetArrowEnd() const { return arrowEnd_; }
    void SetArrowEnd(bool Value) { arrowEnd_ = Value; }
    bool GetArrowSolid() const { return arrowSolid_; }
    void SetArrowSolid(bool Value) { arrowSolid_ = Value; }
    // Half the width and the length of an arrow head, report units.
    Integer GetArrowWidth() const { return arrowWidth_; }
    void SetArrowWidth(Integer Value) { arrowWidth_ = Value; }
    Integer GetArrowLength() const { return arrowLength_; }
    void SetArrowLength(Integer Value) { arrowLength_ = Value; }

    // A straight line first becomes horizontal or vertical (by its longer side) and is
    // drawn as the top or left frame line; a diagonal one runs corner to corner. Then
    // the arrow heads.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

protected:
    // The palette's line variants: 0 straight, 1 diagonal, 2 diagonal with an arrow at
    // its end, 3 at its start, 4 at both ends.
    void ApplyDesignerFlags(Word Flags) override;
    void DrawDiagonal();
    // A head with its tip at (TipX, TipY), pointing away from (OtherX, OtherY).
    void DrawArrow(Integer TipX, Integer TipY, Integer OtherX, Integer OtherY);

private:
    bool diagonal_ = false;
    bool arrowStart_ = false;
    bool arrowEnd_ = false;
    bool arrowSolid_ = false;
    Integer arrowWidth_ = 5;
    Integer arrowLength_ = 20;
};

class TrptLineView : public TrptCustomLineView {
    TALO_CLASS(TrptLineView, TrptCustomLineView)
public:
    explicit TrptLineView(TComponent* AOwner) : TrptCustomLineView(AOwner) {}
    String TypeCaption() override;
};

// Publishes the shape and line classes (start-up of the library).
void PublishShapeViews();
