// What the frame dialog's controls do to a frame, each known by its Tag: the four line
// toggles, all and no lines, the chosen line's colour, style and width, and the shadow.
#pragma once

#include "platform/core/Types.h"

class TrptFrame;
class TrptFrameLine;

enum TrptFrameTag : Integer {
    rptTopLineTag = 1,
    rptBottomLineTag = 2,
    rptLeftLineTag = 3,
    rptRightLineTag = 4,
    rptAllLinesTag = 5,
    rptNoLinesTag = 6,
    rptLineColorTag = 7,
    rptLineStyleTag = 8,
    rptLineWidthTag = 9,
    rptShadowTag = 10,
    rptShadowColorTag = 11,
    rptShadowWidthTag = 12,
    // What the pickers opened by 7, 8 and 11 chose.
    rptLineColorPickedTag = 70,
    rptLineStylePickedTag = 80,
    rptShadowColorPickedTag = 110,
};

// The entries of the dialog's line list.
enum TrptFrameLineEntry : Integer { rptAllLinesEntry, rptLeftEntry, rptRightEntry, rptTopEntry, rptBottomEntry };

class TrptFrameEdits {
public:
    explicit TrptFrameEdits(TrptFrame* Frame) : frame_(Frame) {}

    // The line list's entry; all lines work on the left line, which then sets all four.
    Integer LineEntry = rptLeftEntry;
    TrptFrameLine* ChosenLine() const;

    // The action of the control with Tag: Down is a toggle's state, Text a width list's
    // text ("," or "." as the decimal separator; a text that is not a number changes
    // nothing), Value what a picker chose (a colour, or a style 0 solid ... 5 double).
    // Then the frame follows the left line when all lines are chosen.
    void Act(Integer Tag, bool Down, const String& Text, Integer Value);
    // With all lines chosen, the frame's style, colour and width from the left line,
    // which sets them on all four lines.
    void FollowLeftLine();

private:
    TrptFrame* frame_;
};
