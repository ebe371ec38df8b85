// A small family of report objects for the tests: their published properties cover every
// kind the serializer handles, and one of them carries text the way text objects do.
#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Event.h"
#include "report/rptComponent.h"
#include "report/rptFrame.h"
#include "report/rptPages.h"
#include "report/rptWideStrings.h"

#include <memory>

TALO_ENUM(TtestShape, tsSquare, tsRound, tsStar);
TALO_ENUM(TtestOption, toFirst, toSecond, toThird, toFourth);
using TtestOptions = Set<TtestOption>;

// A persistent sub-object with a font of its own.
class TtestHighlight : public TPersistent {
    TALO_CLASS(TtestHighlight, TPersistent)
public:
    TtestHighlight() : font_(std::make_unique<TFont>()) { font_->SetName("Arial"); }
    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value) { font_->Assign(Value); }
    String Condition;
    Integer Color = 0x1FFFFFFF;

private:
    std::unique_ptr<TFont> font_;
};

// A view with one property of every kind.
class TrptTestView : public TrptReportComponent {
    TALO_CLASS(TrptTestView, TrptReportComponent)
public:
    explicit TrptTestView(TComponent* AOwner);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool GetAlignment(TrptAlign& Align) const override;

    Integer Count = 0;
    Char Letter = 'A';
    TtestShape Shape = tsSquare;
    TtestOptions Options;
    Extended Ratio = 0;
    String Caption;
    Variant Data;
    TrptComponent* Link = nullptr;
    TrptAlign Align = baNone;
    Int64 Big = 0;
    TNotifyEvent OnPing;
    TtestHighlight* GetHighlight() const { return highlight_.get(); }
    TrptFrame* GetFrame() const { return frame_.get(); }
    TStrings* GetLines() const { return lines_.get(); }
    TWideStrings* GetWide() const { return wide_.get(); }
    void SetLink(TrptComponent* Value);

private:
    std::unique_ptr<TtestHighlight> highlight_;
    std::unique_ptr<TrptFrame> frame_;
    std::unique_ptr<TStringList> lines_;
    std::unique_ptr<TWideStrings> wide_;
};

// A text object: its lines go into report files as the Text attribute; it refers to a
// report style by name.
class TrptTestMemo : public TrptReportComponent {
    TALO_CLASS(TrptTestMemo, TrptReportComponent)
public:
    explicit TrptTestMemo(TComponent* AOwner) : TrptReportComponent(AOwner) {}
    TWideStrings* TextLines() override { return &memo_; }
    const String& GetStyle() const { return style_; }
    // Takes the style's colour and font when the report has that style.
    void SetStyle(const String& Value);
    Integer Color = 0x1FFFFFFF;

private:
    TWideStrings memo_;
    String style_;
};

// A container for views.
class TrptTestBand : public TrptReportComponent {
    TALO_CLASS(TrptTestBand, TrptReportComponent)
public:
    explicit TrptTestBand(TComponent* AOwner) : TrptReportComponent(AOwner) {}
};

class TrptTestPage : public TrptPage {
    TALO_CLASS(TrptTestPage, TrptPage)
public:
    explicit TrptTestPage(TComponent* AOwner) : TrptPage(AOwner) {}
    Extended PaperWidth = 210;
};

// Publishes and registers the test classes once.
void RegisterTestObjects();

// The lines of a list joined by commas.
String Joined(const TStrings& List);
