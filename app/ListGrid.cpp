#include "app/ListGrid.h"

#include "grid/control/GDGrid.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"

void SetupListGrid(TgdBaseGrid* grid, TWinControl* parent)
{
    grid->SetParent(parent);
    grid->SetAlign(alClient);
    grid->SetGridMode(gmListBox);
    grid->SetRowSelectMode(rsSingle);
    grid->SetColSelectMode(csNone);
    grid->SetColMoving(false);
    grid->SetRowMoving(false);
    grid->SetResizeRows(rrNone);
    // One line a row: a text wider than its column is cut at the column's edge.
    grid->SetWordWrap(wwOff);
    grid->SetDefaultRowHeight(22);
    grid->SetHeadingHeight(24);
    grid->SetHeadingColor(TColor(11192063));
    grid->GetHeadingFont()->SetColor(clNavy);
    grid->SetSelectionType(sltColor);   // the selected row in these colours, not inverted
    grid->SetSelectionColor(clActiveCaption);
    grid->SetSelectionFontColor(clWhite);
}

TADOQuery* NewListQuery(TComponent* owner)
{
    auto* query = new TADOQuery(owner);
    query->SetLockType(ltReadOnly);
    return query;
}
