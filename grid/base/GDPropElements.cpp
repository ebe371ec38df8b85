/*
 * Stores the settings that belong to single cells, in a set holding elements just for cells that
 * need one. The grid's getters and setters name a setting by a numeric id, plus a sub-id for the
 * picture options. A getter asks the cell's element or falls back to the default; a setter ends in
 * TgdCellPropSet::SetElementValue, which compares, creates or removes the element as needed and
 * then refreshes the cell. TgdCell, its items and their collection present the same cells as
 * objects with published properties, so that a layout can be streamed.
 */
#include "grid/base/GDPropElements.h"

#include "grid/base/GDDropDown.h"
#include "grid/base/GDVisibleItems.h"
#include "grid/base/GDCommon.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"

#include <memory>

namespace {

// Objects travel in a Variant as an integer handle; VariantObject is the way back.
template <class T>
Variant ObjectVariant(const T* obj)
{
    return Variant(Integer(HandleOf(obj)));
}

// The dynamic_cast turns a handle to an object of another class into null, so a caller never gets
// a wrongly typed pointer.
template <class T>
T* VariantObject(const Variant& v)
{
    return VarIsEmpty(v) ? nullptr : dynamic_cast<T*>(ObjectOf(Cardinal(v.AsInteger())));
}

// The picture options are the one property with sub-ids: stretch, shrink, centre, aspect.
bool IsPictureSub(Integer sub) { return sub >= 1 && sub <= 4; }

} // namespace

// ---- TgdCustomPropElement ------------------------------------------------------------------

TgdCustomPropElement::TgdCustomPropElement(GridHost* grid) : TgdCustomElement(grid) {}

// The combo goes through FreeCombo so that the grid hears of it. The date-time definition is not
// deleted, merely unlinked: the element refers to it without owning it.
TgdCustomPropElement::~TgdCustomPropElement()
{
    FreeCombo();
    if (dateTimeDef_) {
        grid_->DateTimeDefFreed(dateTimeDef_);
        grid_->UnlinkDateTimeDef(dateTimeDef_);
    }
}

// An empty Variant means that the element has no field for the id or sub-id; SetElementValue
// relies on this to refuse such writes.
Variant TgdCustomPropElement::GetValue(Integer id, Integer sub) const
{
    switch (id) {
    case piColor: return Variant(Integer(color_));
    case piFont: return ObjectVariant(font_.Own());
    case piParentFont: return Variant(font_.GetParent());
    case piAlignment: return Variant(Byte(alignment_.GetAlignment()));
    case piAlign: return Variant(alignment_.GetAlign());
    case piHorzAlignment: return Variant(Byte(alignment_.GetHorz()));
    case piVertAlignment: return Variant(Byte(vertAlignment_));
    case piIs3D: return Variant(is3D_);
    case piReadOnly: return Variant(readOnly_);
    case piWordWrap: return Variant(Byte(wordWrap_));
    case piButtonType: return Variant(Byte(buttonType_));
    case piDropDownStyle: return Variant(Byte(GetDropDownStyle()));
    case piCellReadOnly: return Variant(Byte(cellReadOnly_));
    case piMaskName: return Variant(maskName_);
    case piCombo: return ObjectVariant(combo_.Own());
    case piParentCombo: return Variant(combo_.GetParent());
    case piPictureOptions:
        // Sub-ids count from 1 and the array from 0: sub-id 3, centring, is pictures_[2].
        return IsPictureSub(sub) ? Variant(Byte(pictures_[sub - 1])) : Variant();
    case piControlType: return Variant(Byte(controlType_));
    case piSpinOptions: return Variant(Byte(spinOptions_.Mask()));
    case piSpinIncrement: return Variant(spinIncrement_);
    case piDateTimeDef: return ObjectVariant(dateTimeDef_);
    case piData: return Variant(data_);
    case piObject: return ObjectVariant(object_);
    default: return Variant();
    }
}

// Writes without comparing old and new value. SetElementValue does that before it calls in;
// CopyFrom calls directly for the properties whose change the grid has to hear about.
void TgdCustomPropElement::SetValue(const Variant& value, Integer id, Integer sub)
{
    switch (id) {
    case piColor: color_ = TColor(value.AsInteger()); break;
    case piFont: SetElementFont(VariantObject<TFont>(value)); break;
    case piParentFont: SetParentFont(value.AsBoolean()); break;
    case piAlignment: alignment_.SetAlignment(TAlignment(value.AsInteger())); break;
    case piAlign: alignment_.SetAlign(value.AsBoolean()); break;
    case piHorzAlignment: alignment_.SetHorz(TgdHorzAlignment(value.AsInteger())); break;
    case piVertAlignment: vertAlignment_ = TgdVertAlignment(value.AsInteger()); break;
    case piIs3D: is3D_ = value.AsBoolean(); break;
    case piReadOnly: readOnly_ = value.AsBoolean(); break;
    case piWordWrap: wordWrap_ = TgdWordWrap(value.AsInteger()); break;
    case piButtonType:
        buttonType_ = TgdButtonType(value.AsInteger());
        if (buttonType_ == btDateTimeDropDown || buttonType_ == btDateTimePopup)
            grid_->ClearDateTimeDropDown();
        break;
    case piDropDownStyle: SetDropDownStyle(TgdDropDownStyle(value.AsInteger())); break;
    case piCellReadOnly: cellReadOnly_ = TgdReadOnly(value.AsInteger()); break;
    case piMaskName: maskName_ = value.AsString(); break;
    case piCombo:
        // No object frees the own combo, the own combo itself changes nothing, and another one is
        // copied, so the caller keeps the combo it passed.
        if (auto* combo = VariantObject<TgdCombo>(value); !combo) {
            FreeCombo();
        } else if (combo != combo_.Own()) {
            CreateCombo()->Assign(combo);
            grid_->ComboChanged(combo_.Own(), false);
        }
        break;
    case piParentCombo:
        combo_.SetParent(value.AsBoolean());
        // While the parent's combo applies, an own one is not kept.
        if (combo_.GetParent())
            FreeCombo();
        break;
    case piPictureOptions:
        // Other sub-ids are ignored, which keeps the index within 0 to 3.
        if (IsPictureSub(sub))
            pictures_[sub - 1] = TgdDrawOption(value.AsInteger());
        break;
    case piControlType: controlType_ = TgdControlType(value.AsInteger()); break;
    // Just the three lowest bits are taken over: 13 becomes 5.
    case piSpinOptions: spinOptions_ = TgdSpinOptions::FromMask(uint64_t(value.AsInteger()) & 7); break;
    case piSpinIncrement: spinIncrement_ = value.AsDouble(); break;
    case piDateTimeDef: {
        auto* def = VariantObject<TgdDateTimeDefComponent>(value);
        // The drop-down is cleared and the old definition unlinked before the pointer is
        // overwritten; afterwards the old definition could no longer be reached from here.
        grid_->ClearDateTimeDropDown();
        if (dateTimeDef_)
            grid_->UnlinkDateTimeDef(dateTimeDef_);
        dateTimeDef_ = def;
        if (def)
            grid_->LinkDateTimeDef(def);
        break;
    }
    case piData: data_ = value.AsInteger(); break;
    case piObject: object_ = VariantObject<TObject>(value); break;
    default: break;
    }
}

// A source of another class is ignored. The data value, the object and the keep-font flag are not
// copied and stay as they were.
void TgdCustomPropElement::CopyFrom(const TgdCustomElement* source)
{
    auto* other = dynamic_cast<const TgdCustomPropElement*>(source);
    if (!other)
        return;
    color_ = other->color_;
    alignment_ = other->alignment_;
    vertAlignment_ = other->vertAlignment_;
    is3D_ = other->is3D_;
    readOnly_ = other->readOnly_;
    wordWrap_ = other->wordWrap_;
    combo_.CopySettings(other->combo_);
    cellReadOnly_ = other->cellReadOnly_;
    maskName_ = other->maskName_;
    for (Integer i = 0; i < 4; ++i)
        pictures_[i] = other->pictures_[i];
    controlType_ = other->controlType_;
    spinOptions_ = other->spinOptions_;
    spinIncrement_ = other->spinIncrement_;
    // Button type, definition and combo go through SetValue instead of plain copies, because the
    // grid must clear its drop-down, link the definition and learn of the new combo. An equal
    // definition is skipped, which avoids unlinking and linking the same one.
    SetValue(other->GetValue(piButtonType, 0), piButtonType, 0);
    if (other->dateTimeDef_ != dateTimeDef_)
        SetValue(other->GetValue(piDateTimeDef, 0), piDateTimeDef, 0);
    SetValue(other->GetValue(piCombo, 0), piCombo, 0);
    // From a source that follows its parent only that state is taken; the font content then comes
    // from this element's grid, not from the source.
    if (other->font_.GetParent()) {
        SetParentFont(true);
        UpdateParentFont();
    } else {
        SetElementFont(other->font_.Own());
    }
}

void TgdCustomPropElement::Assign(const TgdCustomElement* other) { CopyFrom(other); }

// True when the element says no more than a missing one would, which is what lets the set remove
// it. The keep-font flag counts although it is no property with an id, and a locked font counts so
// that an element is not removed while a copy into its font is running.
bool TgdCustomPropElement::IsDefault() const
{
    return color_ == gdNoColor && !font_.Own() && font_.GetParent() && alignment_.IsDefault() &&
           vertAlignment_ == vtaDefault && !is3D_ &&
           !readOnly_ && wordWrap_ == wwDefault && buttonType_ == btDefault &&
           combo_.IsDefault() && cellReadOnly_ == roDefault && maskName_.empty() &&
           !font_.IsLocked() && !keepFont_ && pictures_[0] == dopDefault &&
           pictures_[1] == dopDefault && pictures_[2] == dopDefault && pictures_[3] == dopDefault &&
           controlType_ == ctDefault && spinOptions_ == AllSpinOptions() && spinIncrement_ == 1.0 &&
           !dateTimeDef_ && data_ == 0 && !object_;
}

void TgdCustomPropElement::SetElementFont(TFont* value) { font_.Set(value); }

TgdCombo* TgdCustomPropElement::CreateCombo()
{
    combo_.Create(grid_);
    return combo_.Own();
}

// The grid is told first, while the combo still exists; the true marks this as a removal, where a
// newly assigned combo is announced with false.
void TgdCustomPropElement::FreeCombo()
{
    if (!combo_.Own())
        return;
    grid_->ComboChanged(combo_.Own(), true);
    combo_.Free();
}

void TgdCustomPropElement::SetParentFont(bool value) { font_.SetParent(value, grid_->GetFont(), keepFont_); }

void TgdCustomPropElement::UpdateParentFont() { font_.UpdateParent(grid_->GetFont()); }

// Drops just a copy that follows the parent; a font set for this element stays. Used when the
// keep-font flag goes off, since the flag was the reason to hold such a copy.
void TgdCustomPropElement::DropParentFont()
{
    if (font_.GetParent())
        font_.Drop();
}

// Unlike SetElementFont this leaves the parent flag alone: neither CopyQuietly nor Drop touches
// it.
void TgdCustomPropElement::SetFont(TFont* value)
{
    if (value)
        font_.CopyQuietly(value);
    else
        font_.Drop();
}

// ---- TgdCellElement ------------------------------------------------------------------------

TgdCellElement::TgdCellElement(GridHost* grid, Integer dataCol, Integer dataRow)
    : TgdCustomPropElement(grid), dataCol_(dataCol), dataRow_(dataRow)
{
    // What the grid remembers about the element at a position can be outdated by a new one, so the
    // cache is emptied here.
    grid_->ClearCellElementCache();
}

// A cached pointer to this element would dangle.
TgdCellElement::~TgdCellElement() { grid_->ClearCellElementCache(); }

// The position is also what the set sorts by. Changing it for an element already in the set can
// break the order; Assign uses it on the fresh copy made in CreateElementCopy, before that has a
// place in the set.
void TgdCellElement::SetCell(Integer dataCol, Integer dataRow)
{
    dataCol_ = dataCol;
    dataRow_ = dataRow;
}

namespace {
// Rows weigh more than columns: column 9 in row 2 comes before column 1 in row 3. The result says
// how the first position stands to the second.
Byte CompareCells(Integer col, Integer row, Integer elementCol, Integer elementRow)
{
    if (row != elementRow)
        return row < elementRow ? gdLess : gdGreater;
    if (col != elementCol)
        return col < elementCol ? gdLess : gdGreater;
    return gdEqual;
}
} // namespace

// The other element is passed first, so the answer is how it stands to this one, the same
// direction CompareKey uses for a key. Both must agree, or searching would not follow the order in
// which elements were added.
Byte TgdCellElement::CompareElement(const TgdCustomSet*, const TgdSetElement* other) const
{
    auto* cell = static_cast<const TgdCellElement*>(other);
    return CompareCells(cell->dataCol_, cell->dataRow_, dataCol_, dataRow_);
}

Byte TgdCellElement::CompareKey(const TgdCustomSet*, const TgdKeyList& key) const
{
    return CompareCells(key[0].AsInteger(), key[1].AsInteger(), dataCol_, dataRow_);
}

// The position is taken over first, as UpdateParentFont asks the grid for the font at that
// position. A source that is not a cell element gives its settings only.
void TgdCellElement::Assign(const TgdCustomElement* other)
{
    if (auto* cell = dynamic_cast<const TgdCellElement*>(other))
        SetCell(cell->dataCol_, cell->dataRow_);
    TgdCustomPropElement::Assign(other);
}

void TgdCellElement::SetParentFont(bool value)
{
    if (font_.GetParent() == value)
        return;
    // A cell that goes back to its parent's font keeps its font object only under the keep-font
    // flag. That object has just received new content, so the cell is repainted from here.
    bool refresh = value && GetKeepFont() && font_.Own();
    // Leaving the parent, the cell's own font starts as a copy of the grid's font.
    font_.SetParent(value, grid_->GetFont(), GetKeepFont());
    if (refresh)
        static_cast<TgdCellPropSet&>(grid_->GetCellPropSet()).RepaintCell(dataCol_, dataRow_, true);
}

// Takes the font the grid gives for this very cell, where the base class takes the grid's own
// font. A cell without a copy needs no refresh.
void TgdCellElement::UpdateParentFont()
{
    if (font_.GetParent() && font_.Own())
        font_.CopyQuietly(grid_->FontAt(dataCol_, dataRow_));
}

// An existing combo is returned untouched; a new one has its drop-down column fitted to the width
// of the grid column. A column outside 1 to GetCols() skips the fitting, as there is no column to
// ask for a width.
TgdCombo* TgdCustomPropElement::CreateCellCombo(Integer dataCol)
{
    if (GetCombo())
        return GetCombo();
    // The class is named so that the call cannot end up in TgdCellElement::CreateCombo, which
    // calls this method and would recurse without end.
    TgdCombo* combo = TgdCustomPropElement::CreateCombo();
    if (dataCol >= 1 && dataCol <= grid_->GetCols())
        combo->GetGrid()->FitDropDownColWidth(grid_->GetGridCols().GetCol(dataCol)->GetWidth());
    return combo;
}

TgdCombo* TgdCellElement::CreateCombo() { return CreateCellCombo(dataCol_); }

void TgdCellElement::Changed()
{
    // The element knows data positions, while repainting and the current cell go by display
    // positions, so both numbers are converted. CellPropChanged stands first in the condition so
    // that it runs for cells other than the current one too.
    Integer col = grid_->GetDisplayCol(dataCol_), row = grid_->DisplayRowOf(dataRow_);
    if (grid_->CellPropChanged(col, row) && col == grid_->GetCurrentDisplayCol() &&
        row == grid_->GetCurrentDisplayRow())
        grid_->ResetEditor(false);
}

// ---- the property sets -----------------------------------------------------------------------

TgdKeyList CellKey(Integer dataCol, Integer dataRow) { return {Variant(dataCol), Variant(dataRow)}; }

// Selects the properties whose change RepaintCell reports through CellPropChanged instead of
// invalidating the cell directly.
bool IsDeferredCellProp(Integer id)
{
    switch (id) {
    case piColor: case piFont: case piAlign: case piAlignment: case piWordWrap: case piParentFont:
    case piPictureOptions:
        return true;
    default:
        return false;
    }
}

// While one set is assigned to another, the new node gets a copy of the source element, so that
// the two sets do not share elements; otherwise the node takes the given element itself. The
// pointer carries a TgdSetElement address, hence the cast through that type before going down to
// the property element.
TgdSetNode* TgdCustomPropSet::CreateNode(const void* value)
{
    if (!IsAssigning())
        return TgdObjectSet::CreateNode(value);
    auto* source = static_cast<const TgdCustomPropElement*>(static_cast<const TgdSetElement*>(value));
    return new TgdObjectSetNode(CreateElementCopy(source));
}

TgdCustomPropElement* TgdCustomPropSet::FindElement(const TgdKeyList& key) const
{
    return static_cast<TgdCustomPropElement*>(Find(key));
}

// Gives an element in any case. A new one is added while still at its defaults, so the caller is
// expected to set something on it.
TgdCustomPropElement* TgdCustomPropSet::NeedElement(const TgdKeyList& key)
{
    if (TgdCustomPropElement* element = FindElement(key))
        return element;
    TgdCustomPropElement* element = CreateElement(key);
    AddElement(element);
    return element;
}

// True only when the value was written. The element goes in and out: null on entry when the key
// has none, filled in when one is created, and null again when the write brought the last setting
// back to its default and the element was removed. The unnamed flag is for repainting, which the
// cell set adds in its own version.
bool TgdCustomPropSet::SetElementValue(const TgdKeyList& key, bool, Integer sub, Integer id,
                                       const Variant& value, TgdCustomPropElement*& element)
{
    // Without an element the default counts as the current value, so writing the default to an
    // untouched cell creates nothing.
    Variant current = element ? element->GetValue(id, sub) : DefaultPropValue(id);
    // Ids (and sub-ids) the element has no field for are ignored, also where no element
    // exists yet.
    if ((element && VarIsEmpty(current)) || VarIsEmpty(DefaultPropValue(id)) ||
        (id == piPictureOptions && !IsPictureSub(sub)) || VariantsEqualLoose(current, value))
        return false;
    // A value that does not convert to the property's kind is ignored like an unknown id;
    // the conversion raises before the field is written.
    try {
        if (element) {
            element->SetValue(value, id, sub);
            // Removal is tried just after writing a default, since writing anything else leaves
            // the element with something to hold.
            if (VariantsEqualLoose(value, DefaultPropValue(id)) && RemoveIfDefault(element))
                element = nullptr;
        } else {
            // The pointer owns the new element until the value is in. If the conversion raises,
            // the element is deleted and the set has never seen it.
            std::unique_ptr<TgdCustomPropElement> created(CreateElement(key));
            created->SetValue(value, id, sub);
            element = created.release();
            AddElement(element);
        }
    } catch (const EVariantError&) {
        return false;
    }
    return true;
}

void TgdCustomPropSet::SetElementFlag(const TgdKeyList& key, bool flag, TgdCustomPropElement*& element)
{
    // No element counts as flag off. A null element that gets past this test therefore means that
    // the flag is to be switched on, and one has to be created to hold it.
    if ((element && element->GetKeepFont()) == flag)
        return;
    if (element) {
        element->SetKeepFont(flag);
        // The flag may have been the last thing that kept the element; with it off, an otherwise
        // default element is removed.
        if (!flag && RemoveIfDefault(element))
            element = nullptr;
    } else {
        element = CreateElement(key);
        element->SetKeepFont(flag);
        AddElement(element);
    }
}

// Puts the chosen properties back to their defaults one at a time through SetElementValue. The
// first change other than the mask name uses up the repaint, so that resetting ten properties does
// not repaint the cell ten times. The element can be removed midway, which is why both loops test
// it.
void TgdCustomPropSet::ResetElementProps(TgdCustomPropElement*& element, TgdPropIdSet ids, bool repaint)
{
    static const TgdPropId order[] = {
        piColor, piFont, piIs3D, piAlign, piAlignment, piHorzAlignment, piVertAlignment, piReadOnly,
        piWordWrap, piButtonType, piDropDownStyle, piCellReadOnly, piParentFont, piCombo,
        piParentCombo, piPictureOptions, piControlType, piSpinOptions, piSpinIncrement,
        piDateTimeDef, piMaskName, piSelected, piData, piObject};
    for (TgdPropId id : order) {
        if (!element)
            return;
        if (!ids.Contains(id))
            continue;
        TgdKeyList key;   // the element exists: its own position is used
        // The picture options are four values under one id and take rounds 1 to 4; other ids take
        // one round with sub-id 0.
        Integer subs = id == piPictureOptions ? 4 : 1;
        for (Integer sub = 1; sub <= subs && element; ++sub) {
            // The definition is reset without a repaint. The mask name asks for one in any case
            // and leaves the flag alone, so a later property can still repaint.
            bool pass = id == piDateTimeDef ? false : id == piMaskName ? true : repaint;
            if (SetElementValue(key, pass, id == piPictureOptions ? sub : 0, id, DefaultPropValue(id), element) &&
                id != piMaskName)
                repaint = false;
        }
    }
}

void TgdCustomPropSet::ResetProps(TgdPropIdSet ids, bool repaint)
{
    if (ids.Empty())
        return;
    // The loop runs over a separate list, because ResetElementProps may remove elements from the
    // set while it is going on. Items count from 1.
    std::unique_ptr<TgdSetList> list(CreateList());
    for (Integer i = 1; i <= list->GetCount(); ++i) {
        auto* element = static_cast<TgdCustomPropElement*>(list->GetItem(i));
        ResetElementProps(element, ids, repaint);
    }
}

// ---- TgdCellPropSet ----

TgdCellPropSet::~TgdCellPropSet() { Clear(); }

TgdCellElement* TgdCellPropSet::FindCell(Integer dataCol, Integer dataRow) const
{
    return static_cast<TgdCellElement*>(Find(CellKey(dataCol, dataRow)));
}

TgdCellElement* TgdCellPropSet::NeedCell(Integer dataCol, Integer dataRow)
{
    if (TgdCellElement* found = FindCell(dataCol, dataRow))
        return found;
    TgdCustomPropElement* element = CreateElement(CellKey(dataCol, dataRow));
    AddElement(element);
    return static_cast<TgdCellElement*>(element);
}

// The position 0, 0 is provisional: Assign replaces it with that of the source when the source is
// a cell element.
TgdCustomPropElement* TgdCellPropSet::CreateElementCopy(const TgdCustomPropElement* source)
{
    auto* copy = new TgdCellElement(grid_, 0, 0);
    copy->Assign(source);
    return copy;
}

TgdCustomPropElement* TgdCellPropSet::CreateElement(const TgdKeyList& key)
{
    return new TgdCellElement(grid_, key[0].AsInteger(), key[1].AsInteger());
}

// The set and the grid's cell index have to hold the same elements, so they are changed together
// here and in RemoveElement.
void TgdCellPropSet::AddElement(TgdCustomPropElement* element)
{
    Add(element);
    grid_->AddCellIndex(static_cast<TgdCellElement*>(element));
}

void TgdCellPropSet::RemoveElement(TgdCustomPropElement* element)
{
    auto* cell = static_cast<TgdCellElement*>(element);
    // The index entry goes first, while the element is still in the set, and the key is built from
    // the element's position before Remove runs.
    grid_->RemoveCellIndex(cell);
    Remove(CellKey(cell->GetDataCol(), cell->GetDataRow()));
}

// After true the caller must not use the element any more; the callers here set their pointer to
// null.
bool TgdCellPropSet::RemoveIfDefault(TgdCustomPropElement* element)
{
    if (!element->IsDefault())
        return false;
    RemoveElement(element);
    return true;
}

bool TgdCellPropSet::SetElementValue(const TgdKeyList& key, bool repaint, Integer sub, Integer id,
                                     const Variant& value, TgdCustomPropElement*& element)
{
    Integer col, row;
    // The position is fetched before the base class runs, as that may remove the element. An
    // element's own position comes before the key, because ResetElementProps passes an empty key.
    if (element) {
        col = static_cast<TgdCellElement*>(element)->GetDataCol();
        row = static_cast<TgdCellElement*>(element)->GetDataRow();
    } else {
        col = key[0].AsInteger();
        row = key[1].AsInteger();
    }
    if (!TgdCustomPropSet::SetElementValue(element ? TgdKeyList() : key, repaint, sub, id, value, element))
        return false;
    // A mask name has the cell's value refreshed even when no repaint was asked for; the other
    // properties leave the value as it is.
    if (id == piMaskName)
        grid_->RefreshCellValue(col, row);
    else if (repaint)
        RepaintCell(col, row, IsDeferredCellProp(id));
    return true;
}

// Keeps the grid's list of font-keeping cells in step with the flags. Unlike SetElementValue it
// reads the key even when there is an element, so the key must be filled.
void TgdCellPropSet::SetElementFlag(const TgdKeyList& key, bool flag, TgdCustomPropElement*& element)
{
    Integer col = key[0].AsInteger(), row = key[1].AsInteger();
    // The old state is noted first, because the base class may create or remove the element.
    bool before = element && element->GetKeepFont();
    TgdCustomPropSet::SetElementFlag(key, flag, element);
    if (before == flag)
        return;
    TgdCoordList& keeping = grid_->GetFontKeepingCells();
    if (element && element->GetKeepFont()) {
        AddIntPair(keeping, col, row);
        return;
    }
    RemoveIntPair(keeping, col, row);
    // The base class could not remove an element that still held a copy of the parent's font.
    // Dropping the copy may leave it with nothing but defaults, so removal is tried a second time.
    if (element) {
        element->DropParentFont();
        if (RemoveIfDefault(element))
            element = nullptr;
    }
}

// Takes data positions counted from 0 and ignores those outside the grid, as well as calls made
// while the grid is updating.
void TgdCellPropSet::RepaintCell(Integer dataCol, Integer dataRow, bool deferred)
{
    if (grid_->IsUpdating() || dataCol < 0 || dataCol >= grid_->GetColCount() || dataRow < 0 ||
        dataRow >= grid_->GetRowCount())
        return;
    Integer col = grid_->GetDisplayCol(dataCol), row = grid_->DisplayRowOf(dataRow);
    bool repainted = true;
    if (deferred)
        repainted = grid_->CellPropChanged(col, row);
    else
        grid_->InvalidateCell(col, row);
    // The editor and the focus rectangle belong to the current cell, so they are renewed with it,
    // but not when CellPropChanged reports that nothing was repainted.
    if (repainted && col == grid_->GetCurrentDisplayCol() && row == grid_->GetCurrentDisplayRow()) {
        grid_->ResetEditor(false);
        grid_->InvalidateFocusRect(col, row, false);
    }
}

// ---- TgdCell ---------------------------------------------------------------------------------

TgdCell::TgdCell(GridHost* grid, const Variant& dataRow, Integer dataCol)
    : grid_(grid), dataCol_(dataCol), dataRow_(std::make_unique<Variant>(dataRow))
{
}

TgdCell::~TgdCell() = default;

void TgdCell::SetPosition(Integer dataCol, const Variant& dataRow)
{
    dataCol_ = dataCol;
    *dataRow_ = dataRow;
}

Integer TgdCell::Row() const { return dataRow_->AsInteger(); }

// The combo is not among the properties published in RegisterCellProperties, so it is defined to
// the filer here. The condition restricts it to a cell that has an own combo and the button type
// btCombo; the last function creates a combo and hands it over.
void TgdCell::DefineProperties(TFiler* filer)
{
    TPersistent::DefineProperties(filer);
    DefineComboProperty(
        filer, GetCombo() && GetButtonType() == btCombo, [this] { return GetCombo(); },
        [this] {
            CreateCombo();
            return GetCombo();
        });
}

// The element is looked up on each call, as a write through the grid may have created or removed
// it since the last one.
bool TgdCell::GetKeepFont() const
{
    TgdCellElement* element = grid_->GetCellPropSet().FindCell(dataCol_, Row());
    return element && element->GetKeepFont();
}

void TgdCell::SetKeepFont(bool value)
{
    TgdCellPropSet& set = grid_->GetCellPropSet();
    TgdCustomPropElement* element = set.FindCell(dataCol_, Row());
    set.SetElementFlag(CellKey(dataCol_, Row()), value, element);
}

void TgdCell::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TgdCell*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // The two font properties are left out here because their order matters. The keep-font flag
    // comes first, since it decides whether a change of the parent flag drops the font; the font
    // itself comes last, and just for a source that does not follow its parent.
    CopyPublishedProps(this, other, "Font;ParentFont");
    SetKeepFont(other->GetKeepFont());
    bool parent = other->GetParentFont();
    SetParentFont(parent);
    if (!parent)
        SetFont(other->GetFont());
}

// ---- cell collections ----

TgdCellCollection::TgdCellCollection(GridHost* grid, TClass itemClass) : TgdPropCollection(grid, itemClass) {}

// The items may point to the shared cell, so they are cleared here, before that member is
// destroyed.
TgdCellCollection::~TgdCellCollection() { Clear(); }

TgdCell* TgdCellCollection::CreateCell(GridHost* grid) { return new TgdCell(grid, Variant(Integer(0)), 0); }

// One cell serves the items that have none of their own. TgdCellItem::GetCell moves it at each
// access, so a pointer got through one item stands for another position as soon as another item is
// asked.
TgdCell* TgdCellCollection::GetSharedCell()
{
    if (!shared_)
        shared_.reset(CreateCell(GetGrid()));
    return shared_.get();
}

// The caller owns the returned collection. Its items receive positions, not settings; elements at
// their defaults are passed over, since they have nothing to list.
TgdCellCollection* GridHost::CreateCellCollection(bool withItems)
{
    auto collection = std::make_unique<TgdCellCollection>(this, TgdCellItem::StaticClass());
    if (!withItems)
        return collection.release();
    std::unique_ptr<TgdSetList> elements(GetCellPropSet().CreateList());
    for (Integer i = 1; i <= elements->GetCount(); ++i) {
        auto* element = static_cast<TgdCellElement*>(elements->GetItem(i));
        if (element->IsDefault())
            continue;
        auto* item = static_cast<TgdCellItem*>(collection->Add());
        item->SetDataCol(element->GetDataCol());
        item->SetDataRow(element->GetDataRow());
    }
    return collection.release();
}

TgdCellItem::TgdCellItem(TCollection* collection) : TCollectionItem(collection)
{
    auto* cells = dynamic_cast<TgdCellCollection*>(collection);
    if (!cells)
        return;
    // While a layout is loading the item gets a cell of its own, which no other item can move; at
    // other times it borrows the shared one.
    if (cells->GetGrid()->IsLoadingLayout())
        own_.reset(cells->CreateCell(cells->GetGrid()));
    cell_ = own_ ? own_.get() : cells->GetSharedCell();
}

TgdCellItem::~TgdCellItem() = default;

// The position is set at each access, because the shared cell may have served another item last
// and the item's own column and row can change.
TgdCell* TgdCellItem::GetCell()
{
    cell_->SetPosition(dataCol_, Variant(dataRow_));
    return cell_;
}

// Publishes the names under which a cell's settings are streamed. The defaults should agree with
// those IsDefault tests, as a value left out for being the default is not set again on reading.
// The spin increment, a floating-point number, decides through a function whether it is stored.
void RegisterCellProperties()
{
    RegisterEnumType<TgdReadOnly>("TgdReadOnly", {"roOn", "roOff", "roDefault"});
    PTypeInfo color = plat::ColorTypeInfo();
    plat::Published<TgdCell>()
        .Property("ButtonType", &TgdCell::GetButtonType, &TgdCell::SetButtonType).Default(btDefault)
        .Property("DateTimeDef", &TgdCell::GetDateTimeDef, &TgdCell::SetDateTimeDef)
        .Property("CenterPicture", &TgdCell::GetCenterPicture, &TgdCell::SetCenterPicture).Default(dopDefault)
        .Property("Color", &TgdCell::GetColor, &TgdCell::SetColor).OfType(color).Default(gdNoColor)
        .Property("ControlType", &TgdCell::GetControlType, &TgdCell::SetControlType).Default(ctDefault)
        .Property("DropDownStyle", &TgdCell::GetDropDownStyle, &TgdCell::SetDropDownStyle).Default(ddDropDown)
        .Property("Font", &TgdCell::GetFont, &TgdCell::SetFont)
        .Property("HorzAlignment", &TgdCell::GetHorzAlignment, &TgdCell::SetHorzAlignment).Default(htaDefault)
        .Property("Is3D", &TgdCell::GetIs3D, &TgdCell::SetIs3D).Default(false)
        .Property("KeepAspectRatio", &TgdCell::GetKeepAspectRatio, &TgdCell::SetKeepAspectRatio)
            .Default(dopDefault)
        .Property("MaskName", &TgdCell::GetMaskName, &TgdCell::SetMaskName)
        .Property("ParentCombo", &TgdCell::GetParentCombo, &TgdCell::SetParentCombo).Default(true)
        .Property("ParentFont", &TgdCell::GetParentFont, &TgdCell::SetParentFont).Default(true)
        .Property("ReadOnly", &TgdCell::GetReadOnly, &TgdCell::SetReadOnly).Default(roDefault)
        .Property("ShrinkPicture", &TgdCell::GetShrinkPicture, &TgdCell::SetShrinkPicture).Default(dopDefault)
        .Property("SpinIncrement", &TgdCell::GetSpinIncrement, &TgdCell::SetSpinIncrement)
            .Stored([](TgdCell* c) { return c->GetSpinIncrement() != 1.0; })
        .Property("SpinOptions", &TgdCell::GetSpinOptions, &TgdCell::SetSpinOptions).Default(AllSpinOptions())
        .Property("StretchPicture", &TgdCell::GetStretchPicture, &TgdCell::SetStretchPicture).Default(dopDefault)
        .Property("VertAlignment", &TgdCell::GetVertAlignment, &TgdCell::SetVertAlignment).Default(vtaDefault)
        .Property("WordWrap", &TgdCell::GetWordWrap, &TgdCell::SetWordWrap).Default(wwDefault);
    // GetCell positions the cell by the two numbers, so they stand before it.
    plat::Published<TgdCellItem>()
        .Property("DataCol", &TgdCellItem::GetDataCol, &TgdCellItem::SetDataCol)
        .Property("DataRow", &TgdCellItem::GetDataRow, &TgdCellItem::SetDataRow)
        .Property("Cell", &TgdCellItem::GetCell, &TgdCellItem::SetCell);
}

// ---- the grid's per-cell settings --------------------------------------------------------------

Variant GridHost::GetCellPropValue(Integer dataCol, Integer dataRow, Integer id, Integer sub)
{
    // Reading creates no element: a cell without one answers with the default for the id.
    TgdCellElement* element = GetCellPropSet().FindCell(dataCol, dataRow);
    return element ? element->GetValue(id, sub) : DefaultPropValue(id);
}

// False when the value was in effect already, the id is unknown or the value does not convert. A
// repaint is requested in each case, and it happens only after a real change.
bool GridHost::SetCellPropValue(Integer dataCol, Integer dataRow, Integer id, const Variant& value, Integer sub)
{
    TgdCellPropSet& set = GetCellPropSet();
    TgdCustomPropElement* element = set.FindCell(dataCol, dataRow);
    return set.SetElementValue(CellKey(dataCol, dataRow), true, sub, id, value, element);
}

// This accessor and those after it name the setting by a bare number. The number must be the same
// in getter and setter and be the id under which GetValue and SetValue handle that setting.
TColor GridHost::GetCellColor(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 0, 0);
    return v.AsInteger();
}

void GridHost::SetCellColor(Integer dataCol, Integer dataRow, TColor value)
{
    SetCellPropValue(dataCol, dataRow, 0, Variant(Integer(value)), 0);
}

bool GridHost::GetCellParentFont(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 20, 0);
    return v.AsBoolean();
}

void GridHost::SetCellParentFont(Integer dataCol, Integer dataRow, bool value)
{
    SetCellPropValue(dataCol, dataRow, 20, Variant(value), 0);
}

TAlignment GridHost::GetCellAlignment(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 7, 0);
    return TAlignment(v.AsInteger());
}

void GridHost::SetCellAlignment(Integer dataCol, Integer dataRow, TAlignment value)
{
    // Enumerations are passed as Byte, the form in which GetValue returns them, so the comparison
    // in SetElementValue sees two values of the same kind.
    SetCellPropValue(dataCol, dataRow, 7, Variant(Byte(value)), 0);
}

bool GridHost::GetCellAlign(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 6, 0);
    return v.AsBoolean();
}

void GridHost::SetCellAlign(Integer dataCol, Integer dataRow, bool value)
{
    SetCellPropValue(dataCol, dataRow, 6, Variant(value), 0);
}

TgdHorzAlignment GridHost::GetCellHorzAlignment(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 28, 0);
    return TgdHorzAlignment(v.AsInteger());
}

void GridHost::SetCellHorzAlignment(Integer dataCol, Integer dataRow, TgdHorzAlignment value)
{
    SetCellPropValue(dataCol, dataRow, 28, Variant(Byte(value)), 0);
}

TgdVertAlignment GridHost::GetCellVertAlignment(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 29, 0);
    return TgdVertAlignment(v.AsInteger());
}

void GridHost::SetCellVertAlignment(Integer dataCol, Integer dataRow, TgdVertAlignment value)
{
    SetCellPropValue(dataCol, dataRow, 29, Variant(Byte(value)), 0);
}

bool GridHost::GetCellIs3D(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 8, 0);
    return v.AsBoolean();
}

void GridHost::SetCellIs3D(Integer dataCol, Integer dataRow, bool value)
{
    SetCellPropValue(dataCol, dataRow, 8, Variant(value), 0);
}

TgdReadOnly GridHost::GetCellReadOnly(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 18, 0);
    return TgdReadOnly(v.AsInteger());
}

void GridHost::SetCellReadOnly(Integer dataCol, Integer dataRow, TgdReadOnly value)
{
    SetCellPropValue(dataCol, dataRow, 18, Variant(Byte(value)), 0);
}

TgdWordWrap GridHost::GetCellWordWrap(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 15, 0);
    return TgdWordWrap(v.AsInteger());
}

void GridHost::SetCellWordWrap(Integer dataCol, Integer dataRow, TgdWordWrap value)
{
    SetCellPropValue(dataCol, dataRow, 15, Variant(Byte(value)), 0);
}

TgdButtonType GridHost::GetCellButtonType(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 16, 0);
    return TgdButtonType(v.AsInteger());
}

void GridHost::SetCellButtonType(Integer dataCol, Integer dataRow, TgdButtonType value)
{
    SetCellPropValue(dataCol, dataRow, 16, Variant(Byte(value)), 0);
}

TgdDropDownStyle GridHost::GetCellDropDownStyle(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 17, 0);
    return TgdDropDownStyle(v.AsInteger());
}

void GridHost::SetCellDropDownStyle(Integer dataCol, Integer dataRow, TgdDropDownStyle value)
{
    SetCellPropValue(dataCol, dataRow, 17, Variant(Byte(value)), 0);
}

String GridHost::GetCellMaskName(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 21, 0);
    return v.AsString();
}

void GridHost::SetCellMaskName(Integer dataCol, Integer dataRow, String value)
{
    SetCellPropValue(dataCol, dataRow, 21, Variant(value), 0);
}

bool GridHost::GetCellParentCombo(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 23, 0);
    return v.AsBoolean();
}

// Turning this from false to true also frees the cell's own combo, which SetValue does along with
// the flag.
void GridHost::SetCellParentCombo(Integer dataCol, Integer dataRow, bool value)
{
    SetCellPropValue(dataCol, dataRow, 23, Variant(value), 0);
}

// Stretch, shrink, centre and aspect share id 24 and differ in the sub-id, 1 to 4, which leads to
// pictures_[0] to pictures_[3].
TgdDrawOption GridHost::GetCellStretchPicture(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 24, 1);
    return TgdDrawOption(v.AsInteger());
}

void GridHost::SetCellStretchPicture(Integer dataCol, Integer dataRow, TgdDrawOption value)
{
    SetCellPropValue(dataCol, dataRow, 24, Variant(Byte(value)), 1);
}

TgdDrawOption GridHost::GetCellShrinkPicture(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 24, 2);
    return TgdDrawOption(v.AsInteger());
}

void GridHost::SetCellShrinkPicture(Integer dataCol, Integer dataRow, TgdDrawOption value)
{
    SetCellPropValue(dataCol, dataRow, 24, Variant(Byte(value)), 2);
}

TgdDrawOption GridHost::GetCellCenterPicture(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 24, 3);
    return TgdDrawOption(v.AsInteger());
}

void GridHost::SetCellCenterPicture(Integer dataCol, Integer dataRow, TgdDrawOption value)
{
    SetCellPropValue(dataCol, dataRow, 24, Variant(Byte(value)), 3);
}

TgdDrawOption GridHost::GetCellKeepAspectRatio(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 24, 4);
    return TgdDrawOption(v.AsInteger());
}

void GridHost::SetCellKeepAspectRatio(Integer dataCol, Integer dataRow, TgdDrawOption value)
{
    SetCellPropValue(dataCol, dataRow, 24, Variant(Byte(value)), 4);
}

TgdControlType GridHost::GetCellOwnControlType(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 25, 0);
    return TgdControlType(v.AsInteger());
}

void GridHost::SetCellControlType(Integer dataCol, Integer dataRow, TgdControlType value)
{
    SetCellPropValue(dataCol, dataRow, 25, Variant(Byte(value)), 0);
}

// The set travels as a bit mask and is rebuilt from it here.
TgdSpinOptions GridHost::GetCellSpinOptions(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 26, 0);
    return TgdSpinOptions::FromMask(uint64_t(v.AsInteger()));
}

void GridHost::SetCellSpinOptions(Integer dataCol, Integer dataRow, TgdSpinOptions value)
{
    SetCellPropValue(dataCol, dataRow, 26, Variant(Byte(value.Mask())), 0);
}

Double GridHost::GetCellSpinIncrement(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 27, 0);
    return v.AsDouble();
}

void GridHost::SetCellSpinIncrement(Integer dataCol, Integer dataRow, Double value)
{
    SetCellPropValue(dataCol, dataRow, 27, Variant(value), 0);
}

// The variant carries a handle; one that does not lead to such a component gives null.
TgdDateTimeDefComponent* GridHost::GetCellDateTimeDef(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 30, 0);
    return dynamic_cast<TgdDateTimeDefComponent*>(ObjectOf(Cardinal(v.AsInteger())));
}

// The cell merely refers to the component: SetValue unlinks the earlier one from the grid and
// links this one.
void GridHost::SetCellDateTimeDef(Integer dataCol, Integer dataRow, TgdDateTimeDefComponent* value)
{
    SetCellPropValue(dataCol, dataRow, 30, Variant(Integer(HandleOf(value))), 0);
}

// Gives the cell's own font object, which is not the font in effect while the cell follows its
// parent.
TFont* GridHost::GetCellFont(Integer dataCol, Integer dataRow)
{
    Variant v = GetCellPropValue(dataCol, dataRow, 1, 0);
    return dynamic_cast<TFont*>(ObjectOf(Cardinal(v.AsInteger())));
}

// The settings are copied into the cell's own font, so the caller keeps value. Null drops an own
// font and lets the cell follow its parent again.
void GridHost::SetCellFont(Integer dataCol, Integer dataRow, TFont* value)
{
    SetCellPropValue(dataCol, dataRow, 1, Variant(Integer(HandleOf(value))), 0);
}

TgdCombo* GridHost::GetCellOwnCombo(Integer dataCol, Integer dataRow)
{
    TgdCellElement* element = GetCellPropSet().FindCell(dataCol, dataRow);
    return element ? element->GetCombo() : nullptr;
}

// The combo is copied into the cell's own one and stays with the caller; null frees the cell's
// combo. A combo grid takes none in its cells.
void GridHost::SetCellCombo(Integer dataCol, Integer dataRow, TgdCombo* value)
{
    if (IsComboGrid())
        return;
    // A cell's own combo changes its looks only in the designer.
    TgdCellPropSet& set = GetCellPropSet();
    TgdCustomPropElement* element = set.FindCell(dataCol, dataRow);
    set.SetElementValue(CellKey(dataCol, dataRow), InDesignMode(), 0, piCombo, ObjectVariant(value), element);
}

// Gives the cell an own combo without settings to copy from. One that exists already is left
// unchanged, so a second call does no harm to its settings.
void GridHost::AssignCellCombo(Integer dataCol, Integer dataRow)
{
    if (!CheckIndexRange(ikCol, dataCol, GetCols(), 1) || !CheckIndexRange(ikRow, dataRow, GetRows(), 1))
        return;
    GetCellPropSet().NeedCell(dataCol, dataRow)->CreateCombo();
    // The combo was made on the element itself, past SetElementValue, so the current cell's combo
    // has to be reset here.
    if (GetDisplayCol(dataCol) == GetCurrentDisplayCol() && DisplayRowOf(dataRow) == GetCurrentDisplayRow())
        ResetCombo(false);
}
