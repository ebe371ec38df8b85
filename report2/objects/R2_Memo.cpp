// Text objects: data, values seen from expressions, the stream, expansion, height
// calculation, drawing and the copies written into prepared pages.
#include "report2/objects/R2_Memo.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "report2/R2_utils.h"
#include "report2/R2_utilsGraphics.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Report.h"

// ---- highlight and repeated values ---------------------------------------------------------

TR2Highlight::TR2Highlight() : font_(std::make_unique<TFont>())
{
    font_->SetColor(clBlack);
    font_->SetStyle({fsBold});
}

TR2Highlight::~TR2Highlight() = default;

void TR2Highlight::Assign(TPersistent* Source)
{
    if (auto* highlight = dynamic_cast<TR2Highlight*>(Source)) {
        font_->Assign(highlight->GetFont());
        Color = highlight->Color;
        return;
    }
    TPersistent::Assign(Source);
}

// Copies the settings into the highlight's own font; the caller keeps its object.
void TR2Highlight::SetFont(TFont* Value) { font_->Assign(Value); }

void TR2RepeatedOptions::Assign(TPersistent* Source)
{
    if (auto* options = dynamic_cast<TR2RepeatedOptions*>(Source)) {
        MasterMemoView = options->MasterMemoView;
        SuppressRepeated = options->SuppressRepeated;
        MergeRepeated = options->MergeRepeated;
        return;
    }
    TPersistent::Assign(Source);
}

// ---- construction and values ---------------------------------------------------------------

TR2CustomMemoView::TR2CustomMemoView()
    : font_(std::make_unique<TFont>()),
      highlight_(std::make_unique<TR2Highlight>()),
      repeated_(std::make_unique<TR2RepeatedOptions>()),
      layoutLines_(std::make_unique<TStringList>())
{
    // This is the type byte from which CreateObjectByType makes a TR2MemoView.
    ObjectType = 0;
    BaseName = "Memo";
    font_->SetName("Arial");
    font_->SetSize(10);
    font_->SetColor(clBlack);
    font_->SetCharset(R2DefaultCharset());
    SetFlag(r2fHideZeros, true);
    NeedsLayout = true;
}

TR2CustomMemoView::~TR2CustomMemoView() = default;

void TR2CustomMemoView::SetFont(TFont* Value)
{
    font_->Assign(Value);
    // A new font can change where lines wrap, so the old layout no longer holds.
    NeedsLayout = true;
}

void TR2CustomMemoView::SetMemo(TStrings* Value)
{
    // Checked before anything is assigned, so a nil leaves the present text alone.
    if (!Value)
        throw EConvertError("Cannot assign a nil to a %s", {GetMemo()->ClassName()});
    GetMemo()->Assign(*Value);
    NeedsLayout = true;
}

void TR2CustomMemoView::SetDisplayFormat(const String& Value)
{
    // Parsing works on a copy, and displayFormat_ is set only afterwards; if parsing throws, the
    // old format text stays.
    String text = Value;
    ParseDisplayFormat(text, Format);
    displayFormat_ = text;
}

// Names are compared exactly, so they must arrive in upper case. VALUE gives only the first line
// of the working text; a missing line gives 0, or an empty string when EmptyValueIsText is set.
bool TR2CustomMemoView::GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value)
{
    if (PropName == "VALUE" || PropName == "CALCVALUE") {
        TStringList* memo1 = GetMemo1();
        if (memo1->Count() == 0)
            Value = EmptyValueIsText ? Variant(String()) : Variant(0);
        else if (memo1->Get(0).empty() && !EmptyValueIsText)
            Value = 0;
        else
            Value = memo1->Get(0);
        return true;
    }
    if (PropName == "LASTVALUE") {
        // LastValue is taken from GetText, which ends with a line break, so the last two
        // characters are cut. The size test keeps the subtraction from wrapping around on shorter
        // text.
        Value = LastValue.size() >= 2 ? LastValue.substr(0, LastValue.size() - 2) : String();
        return true;
    }
    if (PropName == "VALUECHANGED") {
        Value = ValueChanged;
        return true;
    }
    return TR2StretcheableView::GetPropValue(Obj, PropName, Value);
}

bool TR2CustomMemoView::SetPropValue(TPersistent* Obj, const String& PropName, const Variant& Value)
{
    if (PropName == "LASTVALUE") {
        LastValue = Value.AsString();
        return true;
    }
    return TR2StretcheableView::SetPropValue(Obj, PropName, Value);
}

// Does once per run what would be slow for each printed copy: the highlight condition is compiled
// and the master memo is looked up by name.
void TR2CustomMemoView::Prepare()
{
    TR2StretcheableView::Prepare();
    ValueChanged = false;
    compiledCondition_ = report_ && !highlight_->Condition.empty()
                             ? report_->GetParser()->CompileToPostfix(highlight_->Condition)
                             : String();
    MasterMemo = nullptr;
    if (report_ && repeated_->MergeRepeated && !repeated_->MasterMemoView.empty()) {
        auto* master = dynamic_cast<TR2CustomMemoView*>(report_->FindObject(repeated_->MasterMemoView));
        // A memo that names itself, in any letter case, gets no master.
        if (master && !AnsiSameText(master->GetName(), name_))
            MasterMemo = master;
    }
}

// ---- the stream ---------------------------------------------------------------------------

void TR2CustomMemoView::SaveToStream(TStream* Stream)
{
    // The two options travel as flags: they are set before the base class writes its part, and
    // LoadFromStream reads them back with GetFlag after the base class has loaded.
    SetFlag(r2fSuppressRepeated, repeated_->SuppressRepeated);
    SetFlag(r2fMergeRepeated, repeated_->MergeRepeated);
    TR2StretcheableView::SaveToStream(Stream);
    // LoadFromStream reads this word and drops it; it must stay in both methods or all later
    // fields shift.
    StreamSaveWord(Stream, 0);
    StreamSaveFont(Stream, font_.get());
    StreamSaveByte(Stream, HAlign);
    StreamSaveByte(Stream, VAlign);
    StreamSaveIntIn(Stream, LineSpacing, -R2MaxPageLines, R2MaxPageLines, "line spacing");
    StreamSaveIntIn(Stream, CharacterSpacing, -R2MaxPageLines, R2MaxPageLines, "character spacing");
    StreamSaveString(Stream, repeated_->MasterMemoView);
    StreamSaveByte(Stream, RotationType);
    StreamSaveByte(Stream, ScaleFontType);
    StreamSaveInt(Stream, FontScaleWidth);
    // A design record carries the highlight settings. A prepared one does not need them, because
    // Print has already applied the highlight to the font and fill; it carries the text's
    // measurements instead.
    if (!PreparedForm) {
        StreamSaveInt(Stream, highlight_->Color);
        StreamSaveString(Stream, highlight_->Condition);
        StreamSaveFont(Stream, highlight_->GetFont());
        return;
    }
    StreamSaveInt(Stream, TextHeight);
    // At most one width more than the lines drawn is kept. With 10 widths and 4 lines drawn, 5 are
    // written; for an unsplit text Print sets LinesDrawn to the number of widths, so all 10 are.
    const Integer count = Min(Integer(LineWidths.size()), LinesDrawn + 1);
    StreamSaveInt(Stream, count);
    for (Integer i = 0; i < count; ++i)
        StreamSaveInt(Stream, LineWidths[size_t(i)]);
}

void TR2CustomMemoView::LoadFromStream(TStream* Stream)
{
    TR2StretcheableView::LoadFromStream(Stream);
    StreamLoadWord(Stream);
    StreamLoadFont(Stream, font_.get());
    HAlign = TR2HAlign(StreamLoadByte(Stream));
    VAlign = TR2VAlign(StreamLoadByte(Stream));
    LineSpacing = StreamLoadIntIn(Stream, -R2MaxPageLines, R2MaxPageLines, "line spacing");
    CharacterSpacing = StreamLoadIntIn(Stream, -R2MaxPageLines, R2MaxPageLines, "character spacing");
    repeated_->MasterMemoView = StreamLoadString(Stream);
    repeated_->MergeRepeated = GetFlag(r2fMergeRepeated);
    repeated_->SuppressRepeated = GetFlag(r2fSuppressRepeated);
    RotationType = TR2RotationType(StreamLoadByte(Stream));
    ScaleFontType = TR2ScaleFontType(StreamLoadByte(Stream));
    FontScaleWidth = StreamLoadInt(Stream);
    // PreparedForm must match the form the record was written in, as nothing here tells the two
    // layouts apart.
    if (!PreparedForm) {
        highlight_->Color = StreamLoadInt(Stream);
        highlight_->Condition = StreamLoadString(Stream);
        StreamLoadFont(Stream, highlight_->GetFont());
        return;
    }
    TextHeight = StreamLoadInt(Stream);
    const Integer count = StreamLoadInt(Stream);
    // Checked before memory is taken for the widths. Each needs four bytes, so a count of 1000
    // requires 4000 remaining bytes; the 64-bit product keeps a huge count from overflowing past
    // the test.
    if (count < 0 || Int64(count) * 4 > Stream->GetSize() - Stream->GetPosition())
        throw EReadError("The line widths of %s run past the end of the stream", {name_});
    LineWidths.assign(size_t(count), 0);
    for (Integer& width : LineWidths)
        width = StreamLoadInt(Stream);
}

// ---- expansion and layout ---------------------------------------------------------------------

void TR2CustomMemoView::ExpandText()
{
    TStringList* memo1 = GetMemo1();
    memo1->Clear();
    bool blankRows = false;
    if (report_ && report_->AppendingBlank && ParentBand &&
        (ParentBand->BandType == rmbtMasterData || ParentBand->BandType == rmbtDetailData)) {
        // On the blank rows that fill up a page, a memo without this flag stays empty.
        if (!GetFlag(r2fPrintAtAppendBlank))
            return;
        blankRows = true;
        // Cleared for the time of the expansion so that expressions see an ordinary row. It is set
        // again on both the normal and the failing path, or the report would take the remaining
        // blank rows for data.
        report_->AppendingBlank = false;
    }
    try {
        TStringList* memo = GetMemo();
        for (Integer k = 0; k < memo->Count(); ++k) {
            String line = memo->Get(k);
            if (line.empty()) {
                // A blank design line is added directly, since joining empty text below would add
                // no row.
                memo1->Add(String());
                continue;
            }
            if (!GetFlag(r2fTextOnly))
                ExpandExpressions(line);
            // Setting the joined text anew splits it at line breaks, so a value may take several
            // rows: after "A", a value of "x" and "y" on two lines makes three rows.
            memo1->SetText(memo1->GetText() + line);
        }
    } catch (...) {
        if (blankRows)
            report_->AppendingBlank = true;
        throw;
    }
    if (blankRows)
        report_->AppendingBlank = true;
    // A single empty row counts as no text, which gives a text height of 0 and lets CalcHeight
    // return 0.
    if (memo1->Count() == 1 && memo1->Get(0).empty())
        memo1->Clear();
}

TCanvas* TR2CustomMemoView::MeasuringCanvas()
{
    if (report_)
        return report_->MeasureCanvas();
    // A memo without a report measures on a small bitmap of its own, made on first use and kept
    // for later calls.
    if (!ownMeasure_) {
        ownMeasure_ = std::make_unique<TBitmap>();
        ownMeasure_->SetSize(8, 8);
    }
    return ownMeasure_->GetCanvas();
}

// Brings the working text from design text to laid-out lines; CalcHeight and Print both use it.
// Event handlers and expansion run only when SplitState is 0. In any other state the working text
// holds what an earlier piece left over, and expanding it again would print the first lines twice.
void TR2CustomMemoView::PrepareLayout()
{
    TStringList* memo1 = GetMemo1();
    if (SplitState == 0) {
        memo1->Assign(*GetMemo());
        if (OnBeforePrint)
            OnBeforePrint(this);
        bool changed = false;
        if (report_ && report_->OnBeforePrint) {
            const String before = memo1->GetText();
            report_->DoBeforePrint(memo1, this);
            // Text changed by the report's handler is taken as final and not expanded. The
            // comparison starts after the memo's own OnBeforePrint, so a change made there does
            // not stop the expansion, which rebuilds the working text from the design text.
            changed = memo1->GetText() != before;
        }
        if (!changed)
            ExpandText();
    }
    LayoutAndMeasure();
}

// Replaces the working text with its wrapped lines, so afterwards each entry is one printed line
// rather than one paragraph. StoreObjects calls it directly for text that was expanded earlier.
void TR2CustomMemoView::LayoutAndMeasure()
{
    TStringList* memo1 = GetMemo1();
    if (memo1->Count() > 0) {
        // Forces the layout to run, since the text may have changed without any setter being
        // called.
        NeedsLayout = true;
        LayoutText();
        memo1->Assign(*layoutLines_);
    } else {
        // Without text LayoutText does not run, and the height of the previous record would
        // remain.
        TextHeight = 0;
    }
    MeasureLines(MeasuringCanvas());
}

// Overwrites the memo's own font and, on request, its fill, so a caller must save them before and
// restore them after, as CalcHeight and Print do.
void TR2CustomMemoView::ApplyHighlight(bool WithColor)
{
    if (!report_ || report_->AppendingBlank || highlight_->Condition.empty())
        return;
    try {
        TR2Parser* parser = report_->GetParser();
        // The condition compiled by Prepare is used when there is one; otherwise it is compiled on
        // the spot.
        const Variant result = parser->Evaluate(compiledCondition_.empty() ? parser->CompileToPostfix(highlight_->Condition)
                                                                          : compiledCondition_);
        // Any result that does not equal 0 switches the highlight on.
        if (!(result == Variant(0))) {
            font_->Assign(highlight_->GetFont());
            if (WithColor)
                FillColor = highlight_->Color;
        }
    } catch (const Exception& e) {
        // A failing condition is reported through the report's error text, and printing goes on
        // with the normal look.
        report_->BuildCalcErrorText(e);
    }
}

Integer TR2CustomMemoView::CalcHeight()
{
    // Stays 0 for a hidden memo and for one whose text comes out empty.
    CalcHeightValue = 0;
    if (!Visible)
        return 0;
    BeginDraw();
    // Makes PrepareLayout start from the whole design text, whatever piece was printed last.
    SplitState = 0;
    TFont saved;
    saved.Assign(font_.get());
    try {
        PrepareLayout();
        // The fill colour has no influence on the height, so only the font is changed.
        ApplyHighlight(false);
        if (GetMemo1()->Count() > 0) {
            Integer widths[4];
            for (Integer side = r2sLeft; side <= r2sBottom; ++side)
                widths[side] = Frame(side)->Width;
            // The top gap counts twice, once for the bottom. A gap of 2 pixels, a text of 40 and a
            // frame allowance of 2 give 4 + 40 + 2 = 46 pixels, which are then converted to report
            // units.
            const Integer pixels = 2 * Integer(ToUnits(GapTop, r2uPixels)) + TextHeight + FrameAllowance(false, widths);
            CalcHeightValue = FromUnits(pixels, r2uPixels);
        }
    } catch (...) {
        // The font and the drawing state are put back on this path too, or a failed expansion
        // would leave the memo highlighted and scaled.
        font_->Assign(&saved);
        EndDraw();
        throw;
    }
    font_->Assign(&saved);
    EndDraw();
    return CalcHeightValue;
}

Integer TR2CustomMemoView::RemainHeight()
{
    // After a split Print the working text holds only the lines not yet printed, so their count
    // gives the height still needed. Only the line part is in pixels and converted: 3 lines of 16
    // pixels make 48.
    RemainHeightValue = FromUnits(GetMemo1()->Count() * LineHeight, r2uPixels) + 2 * Saved.GapTop +
                        FrameAllowance(false, Saved.FrameWidths, false);
    return RemainHeightValue;
}

void TR2CustomMemoView::BeginDraw()
{
    TR2StretcheableView::BeginDraw();
    // The exact value is kept because rounding loses digits: 33 at a scale of 0.5 cannot be
    // recovered by dividing. There is room for one value only, so each BeginDraw needs its EndDraw
    // before the next.
    savedFontScaleWidth_ = FontScaleWidth;
    FontScaleWidth = Integer(Round(FontScaleWidth * ScaleX));
}

void TR2CustomMemoView::EndDraw()
{
    TR2StretcheableView::EndDraw();
    FontScaleWidth = savedFontScaleWidth_;
}

// Draws the stored text without expanding expressions. ExportData uses it as well, with ExportMode
// set.
void TR2CustomMemoView::Draw(TCanvas* ACanvas)
{
    PrintMode = false;
    AdjustToBand(ACanvas);
    TStringList* memo1 = GetMemo1();
    memo1->Assign(*GetMemo());
    // In output mode 0, or without a report, the lines are laid out here; in other modes they are
    // drawn as stored.
    if (!report_ || report_->OutputMode == 0) {
        if (memo1->Count() == 0) {
            TextHeight = 0;
            MeasureLines(MeasuringCanvas());
        } else {
            const Double scaleX = ScaleX, scaleY = ScaleY;
            // The layout is done at scale 1 so that lines break at the same words at every zoom;
            // the real scale returns before the drawing itself.
            ScaleX = ScaleY = 1.0;
            BeginDraw();
            LayoutText();
            memo1->Assign(*layoutLines_);
            MeasureLines(MeasuringCanvas());
            ScaleX = scaleX;
            ScaleY = scaleY;
            EndDraw();
        }
    }
    BeginDraw();
    DrawBackground();
    DrawFrame();
    if (memo1->Count() > 0)
        DrawText();
    // The extra character spacing belongs to the device context and would otherwise carry over to
    // the next text drawn on it.
    SetTextCharacterExtra(Canvas->GetHandle(), 0);
    EndDraw();
}

// ---- copies in prepared pages --------------------------------------------------------------------

void TR2CustomMemoView::MergeIntoPreviousCopy(TStream* Stream)
{
    const Int64 position = Stream->GetPosition();
    const Integer top = Top, height = Height;
    // The copy is stretched from the first copy's top to this one's bottom. With MergeTop 100, Top
    // 130 and Height 30 it becomes 60 high at 100. MergeTop stays the same, so a third copy at 160
    // gives 90.
    Height = Height + Top - MergeTop;
    Top = MergeTop;
    TMemoryStream record;
    try {
        // Written to a separate stream first, as the length must be known before the earlier
        // record is touched. If this throws, the report's stream is still unchanged.
        WriteRecord(&record);
    } catch (...) {
        Top = top;
        Height = height;
        throw;
    }
    Stream->SetPosition(MergeStreamPos);
    // An equal length means the new record covers the old one exactly and leaves its neighbours
    // alone.
    if (record.GetSize() == MergeRecordSize) {
        Stream->WriteBuffer(record.Memory(), record.GetSize());
    } else {
        // The copy serialises to another length (another font, another number of line
        // widths): only the previous copy's top and height change, in place, so that
        // nothing written after it moves.
        const Int64 geometry = MergeStreamPos + 1 + (ObjectType == 100 ? 2 + Int64(ClassName().size()) : 0) + 2 + 2 +
                               Int64(name_.size()) + 4;
        // For a type 0 object named Memo1 the offset is 1 + 0 + 2 + 2 + 5 + 4 = 14 from the start
        // of the record. The top is written there and the height at 22; the four bytes between
        // them stay as they are.
        Stream->SetPosition(geometry);
        StreamSaveInt(Stream, Top);
        Stream->SetPosition(geometry + 8);
        StreamSaveInt(Stream, Height);
    }
    // Writing continues where it stood, so the next object is appended and does not overwrite
    // older records.
    Stream->SetPosition(position);
    Top = top;
    Height = height;
}

void TR2CustomMemoView::Print(TStream* Stream)
{
    PrintMode = true;
    AdjustToBand(MeasuringCanvas());
    TStringList* memo1 = GetMemo1();
    TFont savedFont;
    savedFont.Assign(font_.get());
    const TColor savedFill = FillColor;
    if (Visible) {
        // The highlight comes before the layout so that the text is wrapped and measured in the
        // font it is printed with.
        ApplyHighlight(true);
        PrepareLayout();
        if (SplitState == 2) {
            BeginDraw();
            // A split text is drawn to find out how many lines fit, and only those stay in the
            // record. All lines are kept in layoutLines_ so that the rest can be recovered below.
            layoutLines_->Assign(*memo1);
            DrawText();
            while (memo1->Count() > LinesDrawn)
                memo1->Delete(memo1->Count() - 1);
            EndDraw();
        } else {
            LinesDrawn = Integer(LineWidths.size());
        }
        // Memos that name this one as their master read this flag, so the master must print before
        // them in the same row.
        ValueChanged = false;
        const String text = memo1->GetText();
        const bool suppress = repeated_->SuppressRepeated, merge = repeated_->MergeRepeated;
        bool emptied = false;
        // Without merging, a repeated value still gets a record of its own, only with no text in
        // it.
        if (suppress && !merge && text == LastValue) {
            memo1->Clear();
            emptied = true;
        }
        // Merging needs an equal value and a master that did not change: if the master goes from A
        // to B while this memo stays at 10, a new copy begins.
        if (report_ && !report_->AppendingBlank && suppress && merge && text == LastValue &&
            (!MasterMemo || !MasterMemo->ValueChanged)) {
            MergeIntoPreviousCopy(Stream);
        } else {
            ValueChanged = true;
            // Position, top and length of this record are remembered here, as the next equal value
            // may have to rewrite it.
            MergeStreamPos = Integer(Stream->GetPosition());
            MergeTop = Top;
            WriteRecord(Stream);
            MergeRecordSize = Stream->GetPosition() - MergeStreamPos;
            if (suppress && !emptied)
                LastValue = text;
        }
    }
    if (SplitState == 2) {
        // Leaves the undrawn lines for the next piece: of 10 lines with 4 drawn, 6 remain, which
        // RemainHeight then counts.
        memo1->Assign(*layoutLines_);
        for (Integer i = 0; i < LinesDrawn && memo1->Count() > 0; ++i)
            memo1->Delete(0);
    }
    font_->Assign(&savedFont);
    FillColor = savedFill;
    // The next PrepareLayout thus starts with fresh text unless the state is set again before it.
    SplitState = 0;
}

void TR2CustomMemoView::LoadBlobData()
{
    // The field's content goes into the working text, so the design text is kept; blank rows get
    // nothing.
    if (report_ && !report_->AppendingBlank && DataSet)
        DataSet->AssignBlobTo(DataField, GetMemo1());
}

void TR2CustomMemoView::ExportData()
{
    if (!report_)
        return;
    ExportMode = true;
    try {
        Draw(report_->MeasureCanvas());
    } catch (...) {
        // Cleared on failure as well, or later ordinary drawing would run in export mode.
        ExportMode = false;
        throw;
    }
    ExportMode = false;
}

// ---- publishing -------------------------------------------------------------------------------

namespace {

// What the text object and the calculated text object publish besides their base.
template <class V>
void PublishTextViewProperties()
{
    plat::Published<V>()
        .Property("RotationType", [](V* m) { return m->RotationType; }, [](V* m, TR2RotationType v) { m->RotationType = v; })
        .Property("ScaleFontType", [](V* m) { return m->ScaleFontType; },
                  [](V* m, TR2ScaleFontType v) { m->ScaleFontType = v; })
        .Property("FontScaleWidth", [](V* m) { return m->FontScaleWidth; }, [](V* m, Integer v) { m->FontScaleWidth = v; })
        .Property("WordWrap", [](V* m) { return m->GetFlag(r2fWordWrap); },
                  [](V* m, bool v) {
                      m->SetFlag(r2fWordWrap, v);
                      // Switching word wrap changes the line breaks, so the text has to be laid
                      // out again.
                      m->NeedsLayout = true;
                  })
        .Property("WordBreak", [](V* m) { return m->GetFlag(r2fWordBreak); },
                  [](V* m, bool v) { m->SetFlag(r2fWordBreak, v); })
        .Property("AutoWidth", [](V* m) { return m->GetFlag(r2fAutoWidth); },
                  [](V* m, bool v) { m->SetFlag(r2fAutoWidth, v); })
        .Property("RepeatedOptions", &V::GetRepeatedOptions, &V::SetRepeatedOptions)
        .Property("PrintAtAppendBlank", [](V* m) { return m->GetFlag(r2fPrintAtAppendBlank); },
                  [](V* m, bool v) { m->SetFlag(r2fPrintAtAppendBlank, v); })
        .Property("ExportAsNumber", [](V* m) { return m->GetFlag(r2fExportAsNumber); },
                  [](V* m, bool v) { m->SetFlag(r2fExportAsNumber, v); });
}

}  // namespace

void PublishMemoClasses()
{
    plat::Published<TR2Highlight>()
        .Property("Color", &TR2Highlight::GetColor, &TR2Highlight::SetColor)
        .Property("Font", &TR2Highlight::GetFont, &TR2Highlight::SetFont)
        .Property("Condition", &TR2Highlight::GetCondition, &TR2Highlight::SetCondition);
    plat::Published<TR2RepeatedOptions>()
        .Property("MasterMemoView", &TR2RepeatedOptions::GetMasterMemoView, &TR2RepeatedOptions::SetMasterMemoView)
        .Property("SuppressRepeated", &TR2RepeatedOptions::GetSuppressRepeated,
                  &TR2RepeatedOptions::SetSuppressRepeated)
        .Property("MergeRepeated", &TR2RepeatedOptions::GetMergeRepeated, &TR2RepeatedOptions::SetMergeRepeated);

    using M = TR2CustomMemoView;
    // Highlight is published without a setter: its parts can be changed, but not the object
    // itself.
    plat::Published<M>()
        .Property("Highlight", &M::GetHighlight)
        .Property("PrintFrame", &M::GetPrintFrame, &M::SetPrintFrame)
        .Property("BandAlign", &M::GetBandAlign, &M::SetBandAlign)
        .Property("Font", &M::GetFont, &M::SetFont)
        .Property("GapLeft", &M::GetGapLeft, &M::SetGapLeft)
        .Property("GapTop", &M::GetGapTop, &M::SetGapTop)
        .Property("LineSpacing", [](M* m) { return m->LineSpacing; },
                  [](M* m, Integer v) {
                      // The limits are those of SaveToStream and LoadFromStream, so a spacing
                      // accepted here can also be written and read back.
                      m->LineSpacing = R2CheckedInRange(v, -R2MaxPageLines, R2MaxPageLines, "line spacing");
                  })
        .Property("CharacterSpacing", [](M* m) { return m->CharacterSpacing; },
                  [](M* m, Integer v) {
                      m->CharacterSpacing = R2CheckedInRange(v, -R2MaxPageLines, R2MaxPageLines, "character spacing");
                  })
        .Property("HideZeros", [](M* m) { return m->GetFlag(r2fHideZeros); },
                  [](M* m, bool v) { m->SetFlag(r2fHideZeros, v); })
        .Property("LeftFrame", &M::GetLeftFrame, &M::SetLeftFrame)
        .Property("TopFrame", &M::GetTopFrame, &M::SetTopFrame)
        .Property("RightFrame", &M::GetRightFrame, &M::SetRightFrame)
        .Property("BottomFrame", &M::GetBottomFrame, &M::SetBottomFrame)
        .Property("Memo", [](M* m) -> TStrings* { return m->GetMemo(); }, &M::SetMemo)
        .Property("ShiftWith", &M::GetShiftWith, &M::SetShiftWith)
        .Property("StretchWith", &M::GetStretchWith, &M::SetStretchWith)
        .Property("HAlign", [](M* m) { return m->HAlign; }, [](M* m, TR2HAlign v) { m->HAlign = v; })
        .Property("VAlign", [](M* m) { return m->VAlign; }, [](M* m, TR2VAlign v) { m->VAlign = v; })
        .Property("MangeTag", [](M* m) { return m->GetFlag(r2fMangeTag); },
                  [](M* m, bool v) { m->SetFlag(r2fMangeTag, v); })
        .Property("DisplayFormat", &M::GetDisplayFormat, &M::SetDisplayFormat)
        .Property("TextOnly", [](M* m) { return m->GetFlag(r2fTextOnly); },
                  [](M* m, bool v) { m->SetFlag(r2fTextOnly, v); })
        .Property("FillColor", &M::GetFillColor, &M::SetFillColor)
        .Property("ParentHeight", [](M* m) { return m->GetFlag(r2fParentHeight); },
                  [](M* m, bool v) { m->SetFlag(r2fParentHeight, v); })
        .Property("ParentWidth", [](M* m) { return m->GetFlag(r2fParentWidth); },
                  [](M* m, bool v) { m->SetFlag(r2fParentWidth, v); });
    // Both classes get the same extra properties from one template, so a property added there
    // appears in both.
    PublishTextViewProperties<TR2MemoView>();
    PublishTextViewProperties<TR2CalcMemoView>();
}
