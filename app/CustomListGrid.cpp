// The customer list's grid: the customers bound through the form's query, their
// headings, the record count in the status bar, and Enter choosing when picking.
#include "app/UnitOfCustomList.h"

#include "app/ListGrid.h"
#include "app/UnitOfPubDB.h"

#include "controls/UiStatus.h"
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBSelection.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"

const char* const TFormOfCustomList::Headings =
    "F|客户编号|      客户名称      |客户简称|联系人|  手机  |联系电话|传真|网址|电子邮箱|单位地址|  备注  |F|F|";

void TFormOfCustomList::CreateGrid(TWinControl* parent)
{
    gdDBGrid1 = new TgdDBGrid(this);
    gdDBGrid1->SetName("gdDBGrid1");
    SetupListGrid(gdDBGrid1, parent);
    gdDBGrid1->SetDataSource(DataSource1);
    gdDBGrid1->OnKeyDown = TKeyEvent(this, &TFormOfCustomList::gdDBGrid1KeyDown);
}

void TFormOfCustomList::LoadList(const String& sql)
{
    gdDBGrid1->SetCols(0);   // one column per field once the query is open
    OpenQuerySQL(sql, ADOQuery1);
    SetDBGridHeadings(gdDBGrid1, Headings, nullptr, 10);
    UiGlyphStatus1->SetCaption("记录数：" + IntToStr(gdDBGrid1->GetDBRows()) + "条");
    UiGlyphStatus2->SetCaption("");
}

void TFormOfCustomList::FocusList()
{
    if (gdDBGrid1->CanFocus())
        gdDBGrid1->SetFocus();
}

void TFormOfCustomList::gdDBGrid1KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN || !picking_)
        return;
    Key = 0;
    ChooseCurrent();
}

bool TFormOfCustomList::SelectCustomer()
{
    if (!ADOQuery1->GetActive() || ADOQuery1->IsEmpty())
        return false;
    const Variant first = gdDBGrid1->GetSelection()->First();
    if (VarIsEmpty(first) || VarIsNull(first))
        return false;
    const String bookmark = VarToStr(first);
    if (bookmark != ADOQuery1->GetBookmark())
        ADOQuery1->GotoBookmark(bookmark);
    return true;
}

void TFormOfCustomList::ChooseCurrent()
{
    // With no customer selected the choice is "no customer": the buffer stays empty, and
    // the sale screen takes its customer off the sale.
    RecordBuffer.fill(String());
    if (SelectCustomer()) {
        for (Integer i = 0; i < ADOQuery1->FieldCount() && i < RecordBufferSlots; ++i)
            RecordBuffer[size_t(i)] = ADOQuery1->Fields()->GetField(i)->GetAsString();
    }
    SetModalResult(1);
}
