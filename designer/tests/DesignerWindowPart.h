// A designer without a window that keeps the window's side of the undo and clipboard
// contract: a load empties the history and takes the first snapshot, every change takes
// one, and Undo, Redo and the preview work the stacks as the window's commands do. It owns
// the object list and the selection the surface and the tool windows share; the expression
// editor gives the expression back unchanged.
#pragma once

#include "designer/surface/rptClipboard.h"
#include "designer/surface/rptUndoBuffer.h"
#include "platform/core/Lists.h"
#include "report/rptDesign.h"
#include "report/rptPages.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"

#include <initializer_list>

class TtestDesignerWindow : public TrptCustomDesigner {
public:
    explicit TtestDesignerWindow(TrptReport* Report, bool PreviewDesigner = false)
        : TrptCustomDesigner(nullptr, Report, PreviewDesigner), DesignClipboard(this)
    {
        UndoBuffer.PictureCache = &Pictures;
        DesignClipboard.PictureCache = &Pictures;
    }

    // The report was loaded: its pictures numbered afresh, the history started anew.
    void ReportLoaded()
    {
        Pictures.Clear();
        TList* all = GetReport()->GetAllObjects();
        for (Integer i = 0; i < all->Count(); ++i)
            if (auto* picture = dynamic_cast<TrptPictureView*>(static_cast<TObject*>(all->Get(i))))
                Pictures.AddPicture(picture);
        UndoBuffer.ClearUndo();
        SetModified(false);
        ShowPage(pageIndex_);
    }
    // Every change is one snapshot and ends what could be redone.
    void SetModified(bool Value) override
    {
        TrptCustomDesigner::SetModified(Value);
        UndoBuffer.AddUndo(GetReport());
        UndoBuffer.ClearRedo();
    }
    bool UndoEnabled() const { return UndoBuffer.UndoCount() > 1; }
    bool RedoEnabled() const { return UndoBuffer.RedoCount() > 0 && GetPage(); }
    void UndoCommand()
    {
        UndoBuffer.AddRedo(GetReport());
        UndoBuffer.RestoreUndo(GetReport());
        ShowPage(pageIndex_);
    }
    void RedoCommand()
    {
        UndoBuffer.RestoreRedo(GetReport());
        UndoBuffer.AddUndo(GetReport());
        ShowPage(pageIndex_);
    }
    // The page shown, with its objects (all of its descendants, the report, the page) and
    // the page selected.
    void ShowPage(Integer Index)
    {
        pageIndex_ = Index;
        TrptPage* page = Index < GetReport()->GetPagesCount() ? GetReport()->GetPages(Index) : nullptr;
        SetPage(page);
        GetObjects()->Clear();
        GetSelectedObjects()->Clear();
        if (!page) return;
        TList* all = page->GetAllObjects();
        for (Integer i = 0; i < all->Count(); ++i) GetObjects()->Add(all->Get(i));
        GetObjects()->Add(GetReport());
        GetObjects()->Add(page);
        GetSelectedObjects()->Add(page);
    }
    void Select(std::initializer_list<TrptComponent*> Objects)
    {
        GetSelectedObjects()->Clear();
        for (TrptComponent* c : Objects) GetSelectedObjects()->Add(c);
    }

    TStrings* GetCode() override { return nullptr; }
    String EditExpression(const String& Expr) override { return Expr; }
    void ResetSelection() override { GetSelectedObjects()->Clear(); }
    void ReloadPages(Integer) override {}
    void ReloadReport() override {}
    void UpdateDataTree() override {}
    void UpdatePage() override {}

    TrptPictureCache Pictures;
    TrptUndoBuffer UndoBuffer;
    TrptClipboard DesignClipboard;

private:
    Integer pageIndex_ = 0;
};
