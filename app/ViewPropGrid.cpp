// The lookup dialog's list: opening and searching its statements, choosing a record, and
// the keys and mouse of the dialog.
#include "app/UnitOfPubDB.h"
#include "app/UnitOfViewProp.h"

#include "controls/UiEdit.h"
#include "controls/UiStatus.h"
#include "dbgrid/GDDBGrid.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"

#include "platform/gfx/Bitmap.h"

#include <vector>

namespace {

// Room a cell keeps round its text.
constexpr Integer kCellMargin = 12;

// A date is never shown cut: a column over a date-and-time field is made at least as wide
// as its text (the same for every record) in the grid's font.
void WidenDateColumns(TgdDBGrid* grid, TDataSet* data)
{
    if (data->IsEmpty())
        return;
    TBitmap measure;
    measure.GetCanvas()->SetFont(grid->GetFont());
    for (Integer c = 1; c <= grid->GetCols(); ++c) {
        auto* col = dynamic_cast<TgdDBCol*>(grid->GetCol(Variant(c)));
        TField* field = col ? col->GetField() : nullptr;
        if (!field || !col->GetVisible() || !dynamic_cast<TDateTimeField*>(field))
            continue;
        const Integer needed = measure.GetCanvas()->TextWidth(field->GetDisplayText()) + kCellMargin;
        if (col->GetWidth() < needed)
            col->SetWidth(needed);
    }
}

} // namespace

void TFormOfViewProp::CreateResultGrid(TWinControl* parent)
{
    gdDBGrid1 = new TgdDBGrid(this);
    gdDBGrid1->SetName("gdDBGrid1");
    gdDBGrid1->SetParent(parent);
    gdDBGrid1->SetBounds(10, 84, 919, 400);
    gdDBGrid1->SetGridMode(gmListBox);
    gdDBGrid1->SetRowSelectMode(rsSingle);
    gdDBGrid1->SetWordWrap(wwOff);   // one line a row, cut at the column's edge
    gdDBGrid1->GetFont()->SetSize(11);
    gdDBGrid1->SetDataSource(DataSource1);
    // After binding: the grid's first row would keep the height it had before.
    gdDBGrid1->SetDefaultRowHeight(24);
    gdDBGrid1->SetHeadingHeight(26);
    gdDBGrid1->OnDblClick = TNotifyEvent(this, &TFormOfViewProp::gdDBGrid1DblClick);
    gdDBGrid1->OnKeyDown = TKeyEvent(this, &TFormOfViewProp::gdDBGrid1KeyDown);
    gdDBGrid1->OnMouseDown = TMouseEvent(this, &TFormOfViewProp::gdDBGrid1MouseDown);
}

void TFormOfViewProp::List(const String& sql)
{
    gdDBGrid1->SetCols(0);
    // A statement that fails is said with the database's error and ends the opening or
    // the search there, the list left empty.
    OpenQuerySQL(sql, ADOQuery1);
    SetDBGridHeadings(gdDBGrid1, HeadingList, nullptr, 10);
    WidenDateColumns(gdDBGrid1, ADOQuery1);
    UiGlyphStatus1->SetCaption("Record：" + IntToStr(gdDBGrid1->GetDBRows()));
    gdDBGrid1->SetRowSelectMode(SelectMode == 1 ? rsSingle : rsMulti);
}

void TFormOfViewProp::FormShow(TObject*)
{
    if (Trim(FirstSQL).empty())
        return;
    // A list that cannot be read has been said; the dialog stays open and empty.
    try {
        List(FirstSQL);
    } catch (const EAbort&) {
    }
    UiEdit13->SetFocus();
}

String TFormOfViewProp::SearchStatement(const String& text) const
{
    if (ParamCount < 1 || ParamCount > 5)
        return FirstSQL;
    const std::vector<TVarRec> args(size_t(ParamCount), TVarRec{text});
    return FormatSQL(SearchSQL, args.data(), ParamCount);
}

void TFormOfViewProp::UiBitBtn4Click(TObject*)
{
    List(SearchStatement(UiEdit13->GetText()));
    UiEdit13->SetFocus();
    UiEdit13->SelectAll();
}

void TFormOfViewProp::UiEdit13KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    Key = 0;
    UiBitBtn4Click(this);
}

void TFormOfViewProp::Choose()
{
    if (SelectMode != 1)
        return;
    RecordBuffer.fill(String());
    // The selected record is the choice; without one (an empty or failed list) there is
    // none, which must not pass for a chosen empty record.
    const Variant selected = ADOQuery1->GetActive() ? gdDBGrid1->GetSelection()->First() : Variant();
    if (VarIsEmpty(selected) || VarIsNull(selected)) {
        SetModalResult(2);
        return;
    }
    gdDBGrid1->SetCurrentDataRow(selected);
    TFields* fields = ADOQuery1->Fields();
    for (Integer i = 0; i < fields->GetCount() && i < RecordBufferSlots; ++i)
        RecordBuffer[size_t(i)] = fields->GetField(i)->GetAsString();
    SetModalResult(1);
}

void TFormOfViewProp::gdDBGrid1DblClick(TObject*)
{
    Choose();
}

void TFormOfViewProp::gdDBGrid1KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    Key = 0;
    Choose();
}

void TFormOfViewProp::gdDBGrid1MouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer)
{
    if (Button == mbRight)
        ShowPhoto();
    else
        HidePhoto();
}

void TFormOfViewProp::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    switch (Key) {
    case VK_ESCAPE:
        Key = 0;
        if (PhotoShown())
            HidePhoto();
        else
            SetModalResult(2);
        break;
    case VK_F9:
        Key = 0;
        ShowPhoto();
        break;
    case VK_F1:
        Key = 0;
        UiEdit13->SetFocus();
        UiEdit13->SelectAll();
        break;
    case VK_UP:
    case VK_DOWN:
        HidePhoto();
        // From the search field the first press moves the record; in the list the list's
        // own keys move it.
        if (!gdDBGrid1->Focused()) {
            if (ADOQuery1->GetActive())
                Key == VK_DOWN ? ADOQuery1->Next() : ADOQuery1->Prior();
            Key = 0;
            gdDBGrid1->SetFocus();
        }
        break;
    default: break;
    }
}
