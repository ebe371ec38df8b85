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

// The string-table texts naming the width lists (their hints): "外框宽度", "阴影宽度".
enum TrptFrameWidthHint : Integer { rptLineWidthHint = 5212, rptShadowWidthHint = 5215 };

// The entries of the dialog's line list.
enum TrptFrameLineEntry : Integer { rptAllLinesEntry, rptLeftEntry, rptRightEntry, rptTopEntry, rptBottomEntry };

// A width typed into a frame's width list or box, from 0 to rptMaxFrameWidth (a point or a
// comma as the decimal separator, one reading); ErptTypedNumber naming the list by the text
// of HintId otherwise.
Extended rptFrameWidthOf(const String& Text, Integer HintId);

class TrptFrameEdits {
public:
    explicit TrptFrameEdits(TrptFrame* Frame) : frame_(Frame) {}

    // The line list's entry; all lines work on the left line, which then sets all four.
    Integer LineEntry = rptLeftEntry;
    TrptFrameLine* ChosenLine() const;

    // The action of the control with Tag: Down is a toggle's state, Text a width list's
    // text (rptFrameWidthOf; a text that is no width changes nothing: it is told when the
    // dialog is closed), Value what a picker chose (a colour, or a style 0 solid ... 5
    // double). Then the frame follows the left line when all lines are chosen.
    void Act(Integer Tag, bool Down, const String& Text, Integer Value);
    // With all lines chosen, the frame's style, colour and width from the left line,
    // which sets them on all four lines.
    void FollowLeftLine();

private:
    TrptFrame* frame_;
};
