/*
 * Carries out the frame dialog's actions on a frame it does not own, which must outlive it. Act
 * picks the change by tag, sends line settings to ChosenLine, and finishes with FollowLeftLine so
 * that an all-lines choice spreads.
 */
#include "designer/editors/rptFrameEdits.h"

#include "report/rptFrame.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <optional>

namespace {

// The width a list's text gives; nothing while it is no width.
std::optional<Extended> WidthOf(const String& Text, Integer HintId)
{
    // Text arrives while still being typed, so a bad number is expected here and becomes an empty
    // result instead of an error.
    try {
        return rptFrameWidthOf(Text, HintId);
    } catch (const ErptTypedNumber&) {
        return std::nullopt;
    }
}

// Changes one side in a copy of the set and writes the set back, so the other sides keep their
// state.
void Toggle(TrptFrame* Frame, TrptFrameType Side, bool Down)
{
    TrptFrameTypes typ = Frame->GetTyp();
    if (Down)
        typ.Include(Side);
    else
        typ.Exclude(Side);
    Frame->SetTyp(typ);
}

} // namespace

Extended rptFrameWidthOf(const String& Text, Integer HintId)
{
    return rptTypedNumber(Text, GetResourceString(HintId), 0, rptMaxFrameWidth);
}

TrptFrameLine* TrptFrameEdits::ChosenLine() const
{
    switch (LineEntry) {
    case rptRightEntry: return frame_->GetRightLine();
    case rptTopEntry: return frame_->GetTopLine();
    case rptBottomEntry: return frame_->GetBottomLine();
    // Covers the all-lines entry as well as the left one.
    default: return frame_->GetLeftLine();
    }
}

void TrptFrameEdits::Act(Integer Tag, bool Down, const String& Text, Integer Value)
{
    switch (Tag) {
    case rptTopLineTag: Toggle(frame_, ftTop, Down); break;
    case rptBottomLineTag: Toggle(frame_, ftBottom, Down); break;
    case rptLeftLineTag: Toggle(frame_, ftLeft, Down); break;
    case rptRightLineTag: Toggle(frame_, ftRight, Down); break;
    case rptAllLinesTag: frame_->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}); break;
    case rptNoLinesTag: frame_->SetTyp(TrptFrameTypes{}); break;
    case rptLineWidthTag:
        // The test is for a width being present, not for its value, so 0 is applied.
        if (auto width = WidthOf(Text, rptLineWidthHint)) ChosenLine()->SetWidth(*width);
        break;
    case rptShadowTag: frame_->SetDropShadow(Down); break;
    case rptShadowWidthTag:
        if (auto width = WidthOf(Text, rptShadowWidthHint)) frame_->SetShadowWidth(*width);
        break;
    case rptLineColorPickedTag: ChosenLine()->SetColor(Value); break;
    case rptLineStylePickedTag: ChosenLine()->SetStyle(TrptFrameStyle(Value)); break;
    case rptShadowColorPickedTag: frame_->SetShadowColor(Value); break;
    default: break;
    }
    FollowLeftLine();
}

void TrptFrameEdits::FollowLeftLine()
{
    if (LineEntry != rptAllLinesEntry) return;
    TrptFrameLine* left = frame_->GetLeftLine();
    // All three are read before the first setter, since the setters write the left line as well.
    const TrptFrameStyle style = left->GetStyle();
    const Integer color = left->GetColor();
    const Extended width = left->GetWidth();
    frame_->SetStyle(style);
    frame_->SetColor(color);
    frame_->SetWidth(width);
}
