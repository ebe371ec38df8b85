// The rest of what the column, row and cell property objects, the combos and the layout
// stream ask of the grid: streaming and design state, the grid's combo and drop-down
// form and date/time definition links.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Variant.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"

// ---- design state and streaming ------------------------------------------------------------------

bool TgdBaseGrid::IsRowBarWidthFixed() const { return rowBarWidthFixed_; }

bool TgdBaseGrid::IsHeadingHeightFixed() const { return headingHeightFixed_; }

bool TgdBaseGrid::IsLoadingLayout() const
{
    // The owning grid is asked first, and asks its own owner in turn, so a grid held by another
    // counts as loading for as long as any grid above it does.
    if (TgdBaseGrid* owner = GetOwnerBaseGrid(); owner && owner->IsLoadingLayout())
        return true;
    // Two ways of loading are covered: the flag set through SetLayoutReading, and the component
    // states while a form or component is being streamed in.
    return layoutReading_ || GetComponentState().Contains(csLoading) || GetComponentState().Contains(csReading);
}

// Mirrors IsLoadingLayout for writing, with the same climb through the owning grids.
bool TgdBaseGrid::IsSavingLayout() const
{
    if (TgdBaseGrid* owner = GetOwnerBaseGrid(); owner && owner->IsSavingLayout())
        return true;
    return layoutWriting_ || GetComponentState().Contains(csWriting);
}

void TgdBaseGrid::SetLayoutWriting(bool value) { layoutWriting_ = value; }

void TgdBaseGrid::SetLayoutReading(bool value) { layoutReading_ = value; }

// Narrower than IsLoadingLayout: only the explicit reading flag counts, here or in an owning grid,
// and a component that is merely being loaded with its form answers false.
bool TgdBaseGrid::IsReadingLayoutStream() const
{
    TgdBaseGrid* owner = GetOwnerBaseGrid();
    return layoutReading_ || (owner && owner->IsReadingLayoutStream());
}

// The argument is reversed from what one might expect: false takes the lock and true releases it.
// Locks nest by counting, and a release without a matching lock is ignored, so the count cannot go
// below zero.
void TgdBaseGrid::LockPropStreaming(bool release)
{
    if (!release)
        ++propStreamingLock_;
    else if (propStreamingLock_ > 0)
        --propStreamingLock_;
}

void TgdBaseGrid::WriteTo(TStream* stream) { WriteComponent(stream, this); }

void TgdBaseGrid::ReadFrom(TStream* stream)
{
    // The stream names the grid it was written from; this grid keeps its own name, so
    // the header is read here and the name written anew before the component is read.
    TMemoryStream original;
    // Takes everything from the current position to the end, so the caller cannot read anything
    // placed after the component from this stream.
    original.CopyFrom(stream, stream->GetSize() - stream->GetPosition());
    original.SetPosition(0);
    Int64 nameStart = 0, bodyStart = 0;
    {
        TReader header(&original);
        header.ReadSignature();
        TFilerFlags flags;
        Integer childPos = 0;
        header.ReadPrefix(flags, childPos);
        // This first string is the class name, which is kept; the one read after nameStart is the
        // component name. In the usual filer format, with a four-byte signature, no prefix byte
        // and one length byte per string, class "TGrid" puts nameStart at 10 and name "Grid1" puts
        // bodyStart at 16.
        header.ReadStr();
        nameStart = header.GetPosition();
        header.ReadStr();
        bodyStart = header.GetPosition();
    }
    TMemoryStream renamed;
    renamed.WriteBuffer(original.Memory(), nameStart);
    {
        // The writer buffers its output and flushes it when destroyed. Its scope must therefore
        // end before the body is written straight to the stream, or the name would land behind the
        // body.
        TWriter writer(&renamed);
        writer.WriteStr(GetName());
    }
    const Byte* bytes = static_cast<const Byte*>(original.Memory());
    renamed.WriteBuffer(bytes + bodyStart, original.GetSize() - bodyStart);
    renamed.SetPosition(0);
    // Handlers belong to the form that holds the grid (a combo's list: its grid's), not to
    // the grid: a stream written before they were left out names them, and they are found
    // there.
    TReader reader(&renamed);
    reader.OnFindMethod = [this](TReader*, const String& name, TObject*& data, bool& error) {
        // Starts at the grid's owner, not the grid, and climbs until one has the method; clearing
        // error ends the loop. If none has it, error stays as the reader set it.
        for (TComponent* owner = GetOwner(); error && owner; owner = owner->GetOwner())
            if (MethodAddress(owner, name)) {
                data = owner;
                error = false;
            }
    };
    reader.ReadRootComponent(this);
}

TgdIntegerList& TgdBaseGrid::NeedColumnMap()
{
    // Made on first use only. Until then ReadData passes a null map to the store.
    if (!columnMap_)
        columnMap_ = std::make_unique<TgdIntegerList>();
    return *columnMap_;
}

GridHost* TgdBaseGrid::CreateScratchGrid()
{
    // The factory of the actual class is used, so a derived grid gets a scratch grid of its own
    // type. It shares this grid's owner, which frees it at the latest.
    auto* grid = static_cast<TgdBaseGrid*>(ClassType()->Factory(GetOwner()));
    // The scratch mark and the hidden state are set before the parent, so the grid never appears
    // on the form while it is being attached.
    grid->scratch_ = true;
    grid->SetVisible(false);
    grid->SetParent(GetParent());
    return grid;
}

void TgdBaseGrid::WriteData(TStream* stream)
{
    // A grid without a store writes nothing at all, not even an empty record.
    if (store_)
        store_->SaveToStream(stream);
}

void TgdBaseGrid::ReadData(TStream* stream)
{
    // Must come before the load, which uses store_ without testing it and relies on this call to
    // have provided one.
    SetStoreData(true);
    store_->LoadFromStream(stream, columnMap_.get());
}

// ---- the grid's combo and drop-down form -----------------------------------------------------------

TgdCombo* TgdBaseGrid::CreateCombo()
{
    // GridError does not come back, which is why no value is returned; a grid class that offers
    // combos has to override this method and CreateComboGrid.
    TgdBaseGrid::GridError("Cannot create combo box. Method CreateCombo has not been not implemented in derived class");
}

TgdComboDropDown* TgdBaseGrid::CreateComboGrid()
{
    TgdBaseGrid::GridError("Cannot create combo box. Method CreateComboGrid has not been not implemented in derived class");
}

TgdDropDownForm* TgdBaseGrid::GetDropDownForm()
{
    // Created on first request and owned by the grid, hidden and disabled until something shows
    // it. Position and font are copied only at this moment; later changes to the grid's font are
    // not passed on here.
    if (!dropDownForm_) {
        dropDownForm_ = new TgdDropDownForm(this);
        dropDownForm_->SetVisible(false);
        dropDownForm_->SetEnabled(false);
        dropDownForm_->SetLeft(GetLeft());
        dropDownForm_->SetCtl3D(false);
        dropDownForm_->SetFont(GetFont());
    }
    return dropDownForm_;
}

// ---- date/time definitions ------------------------------------------------------------------------------

void TgdBaseGrid::LinkDateTimeDef(TgdDateTimeDefComponent* def) { dateTimeLink_->LinkTo(def); }

void TgdBaseGrid::UnlinkDateTimeDef(TgdDateTimeDefComponent* def) { dateTimeLink_->UnlinkFrom(def); }

// ---- the grid's own event dispatchers ------------------------------------------------------------------

void TgdBaseGrid::DoGetDrawInfo(Integer, Integer, TgdDrawInfo&) {}

void TgdBaseGrid::DoHeadingClick(Integer dataCol)
{
    // The pattern of most dispatchers below: a handler must be assigned and events enabled,
    // otherwise the call does nothing.
    if (OnHeadingClick && EventsEnabled())
        OnHeadingClick(this, dataCol);
}

void TgdBaseGrid::DoRowMoved(Integer toDisplayRow, Integer count, bool byUser)
{
    if (OnRowMoved && EventsEnabled())
        OnRowMoved(this, toDisplayRow, count, byUser);
}

void TgdBaseGrid::DoColMoved(Integer toDisplayCol, Integer count, bool byUser)
{
    if (OnColMoved && EventsEnabled())
        OnColMoved(this, toDisplayCol, count, byUser);
}

void TgdBaseGrid::DoColResized(Integer dataCol)
{
    if (OnColResized && EventsEnabled())
        OnColResized(this, dataCol);
}

void TgdBaseGrid::DoRowResized(Integer dataRow)
{
    if (OnRowResized && EventsEnabled())
        OnRowResized(this, dataRow);
}

void TgdBaseGrid::DoColCountChanged(Integer oldCount, Integer newCount)
{
    // Callers may report a count without checking it themselves, because setting the same number
    // of columns again fires nothing.
    if (OnColCountChanged && EventsEnabled() && oldCount != newCount)
        OnColCountChanged(this, oldCount, newCount);
}

void TgdBaseGrid::DoRowCountChanged(Integer oldCount, Integer newCount)
{
    if (OnRowCountChanged && EventsEnabled() && oldCount != newCount)
        OnRowCountChanged(this, oldCount, newCount);
}

void TgdBaseGrid::DoPaint()
{
    // Painting fires even while events are disabled, as EventsEnabled is not asked; the two status
    // events below do the same.
    if (OnPaint)
        OnPaint(this);
}

void TgdBaseGrid::DoColChanged(Integer oldCol, Integer newCol)
{
    // Equal column numbers are not filtered out here, unlike in the count events, so a caller that
    // reports an unchanged column still reaches the handler.
    if (OnColChanged && EventsEnabled())
        OnColChanged(this, oldCol, newCol);
}

void TgdBaseGrid::DoGridStatusChanged(Integer oldStatus, Integer newStatus)
{
    if (OnGridStatusChanged)
        OnGridStatusChanged(this, oldStatus, newStatus);
}

void TgdBaseGrid::DoMouseStatusChanged(TgdMouseStatus oldStatus, TgdMouseStatus newStatus)
{
    if (OnMouseStatusChanged)
        OnMouseStatusChanged(this, oldStatus, newStatus);
}
