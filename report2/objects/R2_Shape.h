// Shape objects (one of thirteen figures drawn with their own pen and brush) and
// sub-report objects (the place where another design page of the report prints).
#pragma once

#include "report2/objects/R2_Class.h"

TALO_ENUM(TR2ShapeType, rmskRectangle, rmskRoundRectangle, rmskEllipse, rmskTriangle, rmskDiagonal1,
          rmskDiagonal2, rmskSquare, rmskRoundSquare, rmskCircle, rmHorLine, rmRightAndLeft, rmTopAndBottom,
          rmVertLine);
TALO_ENUM(TR2SubReportType, rmstFixed, rmstChild);

class TR2ShapeView : public TR2ReportView {
    TALO_CLASS(TR2ShapeView, TR2ReportView)
public:
    TR2ShapeView();
    ~TR2ShapeView() override;

    TR2ShapeType GetShape() const { return Shape; }
    void SetShape(TR2ShapeType Value) { Shape = Value; }
    TPen* GetPen() const { return pen_.get(); }
    void SetPen(TPen* Value);
    TBrush* GetBrush() const { return brush_.get(); }
    void SetBrush(TBrush* Value);
    bool GetReprintOnOverFlow() const { return GetFlag(r2fReprintOnOverFlow); }
    void SetReprintOnOverFlow(bool Value) { SetFlag(r2fReprintOnOverFlow, Value); }

    bool UsesMemo() override { return false; }
    void GetCaption(String& Text) override { Text = "[Shape]"; }
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void Draw(TCanvas* ACanvas) override;

    TR2ShapeType Shape = rmskRectangle;

private:
    void DrawFigure();

    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
};

class TR2SubReportView : public TR2ReportView {
    TALO_CLASS(TR2SubReportView, TR2ReportView)
public:
    TR2SubReportView();

    TR2SubReportType GetSubReportType() const { return SubReportType; }
    void SetSubReportType(TR2SubReportType Value) { SubReportType = Value; }
    // The design page of index SubPage; nil outside the report's pages.
    TR2CustomPage* GetSubReportPage() const;

    bool UsesMemo() override { return false; }
    // Sets the sub page up to print at this object's place.
    void Prepare() override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // A placeholder with the object's name; the frame lines are left out of this draw.
    void Draw(TCanvas* ACanvas) override;

    Integer SubPage = -1;
    TR2SubReportType SubReportType = rmstChild;
    bool Placed = false;
};

// Publishes the classes of this unit (the engine's start-up).
void PublishShapeClasses();
