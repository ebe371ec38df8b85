// Data columns bound to fields, the grid's field list, and the data link with its field
// map.
#include "dbgrid/GDDBGrid.h"

#include "grid/base/GDColumns.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"

// ---- the data link --------------------------------------------------------------------------------------

namespace {
constexpr Integer MaxMappedFields = 268435455;   // 2 to the power 28, minus 1
}

// Stores the field's index within the dataset, not its pointer, and -1 where there is no field.
// The -1 entry keeps its place in the map, so the entries after it keep the positions by which
// GetMappedField finds them.
bool TgdGridDataLink::AddFieldMapping(const String& name, TField* field)
{
    if (Integer(fieldMap_.size()) >= MaxMappedFields)
        return true;
    // A sparse map accepts a name the dataset lacks, because FindField answers null for it.
    // FieldByName raises instead, so in the strict case nothing is appended for such a name.
    if (!field && GetDataSet())
        field = sparseFields_ ? GetDataSet()->FindField(name) : GetDataSet()->FieldByName(name);
    fieldMap_.push_back(field ? field->GetIndex() : -1);
    return true;
}

void TgdGridDataLink::ClearFieldMapping()
{
    fieldMap_.clear();
    // Clearing alone keeps the vector's capacity; this asks for the memory back as well.
    fieldMap_.shrink_to_fit();
}

TField* TgdGridDataLink::GetMappedField(Integer index) const
{
    // With the entries 2, -1, 0 the index 0 gives the dataset's field 2, index 2 gives its field
    // 0, and indexes 1 and 3 give null. The entries are positions in the dataset's field list, so
    // the map has to be filled again once that list changes.
    if (index < 0 || index >= Integer(fieldMap_.size()) || fieldMap_[size_t(index)] < 0 || !GetDataSet())
        return nullptr;
    return GetDataSet()->GetFields()->GetField(fieldMap_[size_t(index)]);
}

void TgdGridDataLink::ActiveChanged() { grid_->LinkActiveChanged(GetActive()); }
void TgdGridDataLink::CheckBrowseMode() { grid_->LinkCheckBrowseMode(); }
void TgdGridDataLink::DataSetChanged() { grid_->LinkDataSetChanged(); }
void TgdGridDataLink::DataSetScrolled(Integer Distance) { grid_->LinkDataSetScrolled(Distance); }
void TgdGridDataLink::EditingChanged() { grid_->LinkEditingChanged(); }
void TgdGridDataLink::RecordChanged(TField* Field) { grid_->LinkRecordChanged(Field); }

void TgdGridDataLink::LayoutChanged()
{
    // The earlier state is put back rather than plain false, so a layout change running inside
    // another one does not end the outer one's mark. The handler's exception takes the same way
    // out.
    const bool old = grid_->IsLayoutChanging();
    grid_->SetLayoutChanging(true);
    try {
        grid_->LinkLayoutChanged();
    } catch (...) {
        grid_->SetLayoutChanging(old);
        throw;
    }
    grid_->SetLayoutChanging(old);
}

void TgdGridDataLink::UpdateData()
{
    // The flag stands just while the grid's handler runs and is dropped also when that raises;
    // otherwise the link would seem to be updating for good.
    inUpdateData_ = true;
    try {
        grid_->LinkUpdateData();
    } catch (...) {
        inUpdateData_ = false;
        throw;
    }
    inUpdateData_ = false;
}

// ---- the field list ---------------------------------------------------------------------------------------

void TgdFieldList::Rebuild()
{
    Clear();
    TDataSet* ds = grid_->GetDataset();
    // The old adapters are already gone here, so the list ends empty without a dataset. A closed
    // dataset with default fields has no field objects to wrap until it opens; one with fields of
    // its own gets its adapters while still closed.
    if (!ds || (!ds->GetActive() && ds->GetDefaultFields()))
        return;
    for (Integer i = 0; i < ds->GetFieldCount(); ++i) {
        TField* field = ds->GetFields()->GetField(i);
        // A field owned elsewhere (by another form or module) tells the grid when it goes.
        field->FreeNotification(grid_);
        items_.emplace_back(CreateFieldAdapter(grid_, field));
    }
}

void TgdFieldList::Clear() { items_.clear(); }

// Case is ignored and the first match wins. The list owns the adapter it hands out, so the pointer
// is good only until the next Clear or Rebuild.
TgdDBField* TgdFieldList::FindByName(const String& name) const
{
    for (const auto& item : items_)
        if (AnsiCompareText(item->GetFieldName(), name) == 0)
            return item.get();
    return nullptr;
}

// Matches the field object itself, not its name; -1 means that the list holds no adapter for it,
// which BindField takes as nothing to bind to.
Integer TgdFieldList::IndexOfField(TField* field) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->GetField() == field)
            return Integer(i);
    return -1;
}

// ---- TgdDBCol ----------------------------------------------------------------------------------------------

TgdDBCol::~TgdDBCol()
{
    // The adapter points back at one column only. If another column has bound the same field
    // since, the link is that column's and has to stay.
    if (adapter_ && adapter_->GetCol() == this)
        adapter_->SetCol(nullptr);
}

TgdCustomDBGrid* TgdDBCol::DBGrid() const { return dynamic_cast<TgdCustomDBGrid*>(GetGrid()); }

TField* TgdDBCol::GetField() const { return adapter_ ? adapter_->GetField() : nullptr; }

// True means that the old binding was dropped, not that a new one was made: a field missing from
// the grid's list, or a column outside a data-aware grid, ends unbound.
bool TgdDBCol::BindField(TField* field)
{
    if (field == GetField())
        return false;
    UnbindField(true);
    TgdCustomDBGrid* grid = DBGrid();
    if (field && grid) {
        Integer index = grid->GetFieldList().IndexOfField(field);
        if (index >= 0) {
            adapter_ = grid->GetFieldList().Item(index);
            adapter_->SetCol(this);
            // The base setter is named on purpose: this class's own SetFieldName would look the
            // field up and call back into BindField.
            TgdCol::SetFieldName(field->GetFieldName());
        }
    }
    return true;
}

void TgdDBCol::UnbindField(bool clearName)
{
    if (adapter_ && adapter_->GetCol() == this)
        adapter_->SetCol(nullptr);
    adapter_ = nullptr;
    TgdCustomDBGrid* grid = DBGrid();
    // In the customized state the column keeps its field name even when clearing is asked for.
    if (clearName && (!grid || grid->GetFieldState() != fsCustomized))
        TgdCol::SetFieldName(String());
}

void TgdDBCol::SetFieldName(String value)
{
    if (value == GetFieldName())
        return;
    TgdCustomDBGrid* grid = DBGrid();
    TField* field = nullptr;
    // During loading no field is looked up, so an unbound column just stores the name. FindField
    // answers null for an unknown name instead of raising.
    if (grid && grid->GetDataset() && !(grid->GetComponentState().Contains(csLoading)) && !value.empty())
        field = grid->GetDataset()->FindField(value);
    TgdCol::SetFieldName(value);
    BindField(field);
    if (grid) {
        grid->InvalidateCol(GetDisplayCol());
        if (GetDisplayCol() == grid->GetCurrentDisplayCol())
            grid->ResetEditor(false);
    }
}

String TgdDBCol::GetHeading() const
{
    if (IsHeadingStored() || !adapter_)
        return TgdCol::GetHeading();
    // No heading of its own: the field's label (which falls back on the field's name).
    String label = adapter_->GetDisplayLabel();
    return label.empty() ? GetFieldName() : label;
}

TAlignment TgdDBCol::GetAlignment() const
{
    if (!adapter_ || (assignedValues_ & avAlignment))
        return TgdCol::GetAlignment();
    return adapter_->GetAlignment();
}

// Answers htaDefault while the field decides the alignment, where GetHorzAlignment gives the side
// that results from it.
TgdHorzAlignment TgdDBCol::GetOwnHorzAlignment() const
{
    return !adapter_ || (assignedValues_ & avAlignment) ? TgdCol::GetHorzAlignment() : htaDefault;
}

TgdHorzAlignment TgdDBCol::GetHorzAlignment() const
{
    if (!adapter_ || (assignedValues_ & avAlignment))
        return TgdCol::GetHorzAlignment();
    switch (adapter_->GetAlignment()) {
    case taRightJustify:
        return htaRight;
    case taCenter:
        return htaCenter;
    default:
        return htaLeft;
    }
}

bool TgdDBCol::GetReadOnly() const { return TgdCol::GetReadOnly() || (adapter_ && adapter_->GetReadOnly()); }

void TgdDBCol::AlignmentChanged(TgdHorzAlignment before)
{
    // Effective alignments are compared, so the setters must read the old one before they set the
    // assigned bit. Giving htaRight to a column whose field is already right-justified sets the
    // bit but repaints nothing.
    TgdCustomDBGrid* grid = DBGrid();
    if (!grid || GetHorzAlignment() == before)
        return;
    grid->InvalidateCol(GetDisplayCol());
    if (GetDisplayCol() == grid->GetCurrentDisplayCol())
        grid->ResetEditor(false);
}

void TgdDBCol::SetAlignment(TAlignment value)
{
    const TgdHorzAlignment before = GetHorzAlignment();
    assignedValues_ |= avAlignment;
    TgdCol::SetAlignment(value);
    AlignmentChanged(before);
}

void TgdDBCol::SetHorzAlignment(TgdHorzAlignment value)
{
    const TgdHorzAlignment before = GetHorzAlignment();
    assignedValues_ |= avAlignment;
    TgdCol::SetHorzAlignment(value);
    AlignmentChanged(before);
}

void TgdDBCol::SetWidth(Integer value)
{
    // From here on the width counts as chosen for the column, and the field's defaults pass it
    // over until ResetProps clears the bit. The other setters mark their properties in the same
    // way.
    assignedValues_ |= avWidth;
    TgdCol::SetWidth(value);
}

void TgdDBCol::SetVisible(bool value)
{
    assignedValues_ |= avVisible;
    TgdCol::SetVisible(value);
}

void TgdDBCol::SetMaxLength(Integer value)
{
    assignedValues_ |= avMaxLength;
    TgdCol::SetMaxLength(value);
}

void TgdDBCol::SetControlType(TgdControlType value)
{
    assignedValues_ |= avControlType;
    TgdCol::SetControlType(value);
}

void TgdDBCol::SetAllowGrayed(bool value)
{
    assignedValues_ |= avAllowGrayed;
    TgdCol::SetAllowGrayed(value);
}

bool TgdDBCol::UsesCheckBoxValues() const
{
    if (!adapter_)
        return TgdCol::UsesCheckBoxValues();
    // Integer and Boolean fields do without the column's check box values; a bound field of
    // another type needs them to tell checked from unchecked.
    return !adapter_->IsIntegerField() && !adapter_->IsBooleanField();
}

bool TgdDBCol::IsDefault() { return TgdCol::IsDefault() && assignedValues_ == 0; }

void TgdDBCol::CopyProperties(TgdCol* other)
{
    TgdCol::CopyProperties(other);
    if (auto* source = dynamic_cast<TgdDBCol*>(other)) {
        // The field must be in this grid's own list to be bound, so copying from a column over
        // another dataset leaves this one unbound.
        BindField(source->GetField());
        // Copied last, so the bits equal the source's whatever the steps above have marked.
        assignedValues_ = source->assignedValues_;
    }
}

// Measures by walking the whole dataset from the first record to the last, so the cost grows with
// the number of records. A closed source gives 0.
Integer TgdDBCol::GetMaxTextWidth()
{
    TgdCustomDBGrid* grid = DBGrid();
    if (!adapter_ || !grid)
        return TgdCol::GetMaxTextWidth();
    TDataSet* ds = grid->GetDataset();
    if (!ds || !ds->GetActive() || !grid->IsSourceActive())
        return 0;
    const Variant top = grid->GetTopRowBookmarkVariant();
    const Variant current = grid->GetCurrentDataRowKey();
    Integer widest = 0;
    {
        // The grid follows each record onto its current row, where the cell is measured.
        TgdGridLockScope<&TgdBaseGrid::SetRedrawLock, false> redraw(grid);
        // Declared after the redraw lock and so destroyed before it: the top and current rows are
        // back before the grid may paint again. The destructor may run while an exception is
        // unwinding, where a second one would end the program, so it swallows its own.
        struct Restore {
            TgdCustomDBGrid* grid;
            const Variant& top;
            const Variant& current;
            ~Restore()
            {
                try {
                    grid->SetTopDataRow(top);
                    grid->SetCurrentDataRow(current);
                } catch (...) {
                }
            }
        } restore{grid, top, current};
        const Integer dataCol = GetDataCol();
        for (ds->First(); !ds->Eof(); ds->Next())
            widest = std::max(widest, grid->GetCellTextWidth(dataCol, grid->GetCurrentDataRow()));
    }
    return widest;
}

bool TgdDBCol::IsLookupColumn() const { return adapter_ && adapter_->IsLookup(); }

// Writes a default taken from the field. A property with its bit set was assigned to the column
// and is left alone; otherwise the bit is clear again afterwards, so that the value still counts
// as a default and a later one can replace it.
template <class F>
void TgdDBCol::Quietly(Byte bit, F write)
{
    if (assignedValues_ & bit)
        return;
    write();
    assignedValues_ &= Byte(~bit);
}

void TgdDBCol::ApplyDefaultWidth()
{
    Quietly(avWidth, [this] { TgdCol::SetWidth(DefaultWidth()); });
}

void TgdDBCol::ApplyDefaultLayout()
{
    if (!adapter_)
        return;
    ApplyDefaultWidth();
    Quietly(avVisible, [this] { TgdCol::SetVisible(adapter_->GetVisible()); });
}

void TgdDBCol::ApplyDefaultAllowGrayed()
{
    auto* boolean = adapter_ ? dynamic_cast<TBooleanField*>(adapter_->GetField()) : nullptr;
    // A required Boolean field cannot stay blank, so its check box gets no grayed state.
    if (boolean)
        Quietly(avAllowGrayed, [this, boolean] { TgdCol::SetAllowGrayed(!boolean->GetRequired()); });
}

void TgdDBCol::ApplyFieldDefaults()
{
    if (!adapter_)
        return;
    ApplyDefaultLayout();
    Quietly(avControlType, [this] { TgdCol::SetControlType(adapter_->GetControlType()); });
    Quietly(avMaxLength, [this] { TgdCol::SetMaxLength(adapter_->GetFieldSize()); });
    ApplyDefaultAllowGrayed();
}

// The width in pixels for the field's display width, widened for the heading when headings are
// shown. Unbound, it is the grid's default width, or 64 without a grid.
Integer TgdDBCol::DefaultWidth()
{
    TgdCustomDBGrid* grid = DBGrid();
    if (!adapter_ || !grid)
        return grid ? grid->GetDefaultColWidth() : 64;
    TFont* font = (!GetParentFont() && const_cast<TgdDBCol*>(this)->GetFont()) ? GetFont() : grid->GetFont();
    // Without a window of its own the grid measures on the screen.
    HDC screen = nullptr;
    TCanvas screenCanvas;
    TCanvas* canvas = grid->GetCanvas();
    if (!grid->HandleAllocated()) {
        screen = GetDC(nullptr);
        screenCanvas.SetHandle(screen);
        canvas = &screenCanvas;
    }
    // Takes the screen's device context off the canvas before releasing it, on every way out. With
    // the grid's own canvas dc is null and nothing happens.
    struct Release {
        TCanvas& canvas;
        HDC dc;
        ~Release()
        {
            if (dc) {
                canvas.SetHandle(nullptr);
                ReleaseDC(nullptr, dc);
            }
        }
    } release{screenCanvas, screen};
    canvas->SetFont(font);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas->GetHandle(), &tm);
    const Integer zero = canvas->TextWidth("0");
    // The overhang is counted once, not per character, and 6 pixels are added. A zero 7 wide, no
    // overhang and a display width of 10 give 7 * 10 + 6 = 76; a heading 90 wide then raises this
    // to 96.
    Integer width = (zero - Integer(tm.tmOverhang)) * adapter_->GetDisplayWidth() + Integer(tm.tmOverhang) + 6;
    if (grid->GetHeadingOn()) {
        canvas->SetFont(grid->HeadingFontAt(GetDataCol()));
        width = std::max(width, canvas->TextWidth(GetHeading()) + 6);
    }
    return width;
}

void TgdDBCol::ResetProps(TgdPropIdSet ids)
{
    TgdCol::ResetProps(ids);
    TgdCustomDBGrid* grid = DBGrid();
    if (ids.Contains(piWidth)) {
        // The bit must go first, because ApplyDefaultWidth skips a property that is still marked
        // as assigned.
        assignedValues_ &= Byte(~avWidth);
        if (adapter_)
            ApplyDefaultWidth();
    }
    if (ids.Contains(piVisible)) {
        assignedValues_ &= Byte(~avVisible);
        if (adapter_)
            TgdCol::SetVisible(adapter_->GetVisible());
    }
    if (ids.Contains(piHorzAlignment) || ids.Contains(piAlignment)) {
        assignedValues_ &= Byte(~avAlignment);
        if (grid) {
            // No value has to be written: with the bit clear, a bound column takes its alignment
            // from the field each time it is asked.
            grid->InvalidateCol(GetDisplayCol());
            if (GetDisplayCol() == grid->GetCurrentDisplayCol())
                grid->ResetEditor(false);
        }
    }
    if (ids.Contains(piMaxLength)) {
        assignedValues_ &= Byte(~avMaxLength);
        if (adapter_)
            TgdCol::SetMaxLength(adapter_->GetFieldSize());
    }
}

void TgdDBCol::DefineProperties(TFiler* filer)
{
    TgdCol::DefineProperties(filer);
    // The last argument has the property written every time, even when no bit is set.
    filer->DefineProperty(
        "AssignedValues", [this](TReader* reader) { ReadAssignedValues(reader); },
        [this](TWriter* writer) { WriteAssignedValues(writer); }, true);
}

void TgdDBCol::ReadAssignedValues(TReader* reader)
{
    const String text = reader->ReadString();
    // The bit set travels as the single character of a string; an empty string counts as no bits.
    assignedValues_ = text.empty() ? 0 : Byte(text[0]);
    // Has to follow the bits, since they decide which properties the field's defaults may fill.
    ApplyFieldDefaults();
}

void TgdDBCol::WriteAssignedValues(TWriter* writer) { writer->WriteString(String(1, char(assignedValues_))); }
