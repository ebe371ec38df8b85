#include "report/rptPropertyEditor.h"

#include "platform/gfx/Graphics.h"
#include "report/rptComponent.h"

TrptPropertyEditor* TrptPropertyEditor::Create(TClass EditorClass, TrptCustomDesigner* Designer)
{
    if (!EditorClass || !EditorClass->InheritsFrom(TrptPropertyEditor::StaticClass()) || !EditorClass->Factory)
        throw Exception(Format("%s is not a property editor class", {EditorClass ? EditorClass->Name : "nil"}));
    auto* editor = static_cast<TrptPropertyEditor*>(EditorClass->Factory(nullptr));
    editor->Designer = Designer;
    return editor;
}

bool TrptPropertyEditor::Edit()
{
    GetValues();
    if (Values.GetCount() == 0) return false;
    const Integer at = Values.IndexOf(GetValue());
    SetValue(Values.Get(at < 0 || at + 1 >= Values.GetCount() ? 0 : at + 1));
    return true;
}

String TrptPropertyEditor::GetName()
{
    PPropInfo prop = GetPropInfo();
    return prop ? prop->Name : String();
}

void TrptPropertyEditor::GetValues()
{
    Values.Clear();
    Values.SetSorted(GetAttributes().Contains(AttrSortList));
}

void TrptPropertyEditor::DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState)
{
    TCanvas* canvas = nullptr;
    String text;
    if (auto* list = dynamic_cast<TCustomListBox*>(ListControl)) {
        canvas = list->GetCanvas();
        if (Index >= 0 && Index < list->GetItems()->GetCount()) text = list->GetItems()->Get(Index);
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(ListControl)) {
        canvas = combo->GetCanvas();
        if (Index >= 0 && Index < combo->GetItems()->GetCount()) text = combo->GetItems()->Get(Index);
    }
    if (!canvas) return;
    canvas->FillRect(Rect);
    canvas->TextOut(Rect.Left + ItemHeight + 4, Rect.Top + 1, text);
    canvas->GetPen()->SetColor(RGB(128, 128, 128));
}

void TrptPropertyEditor::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
    Canvas->TextOut(Rect.Left + ItemHeight - 2, Rect.Top, GetValue());
    Canvas->GetPen()->SetColor(RGB(128, 128, 128));
}

TrptComponent* TrptPropertyEditor::GetReportComponent() const { return dynamic_cast<TrptComponent*>(GetComponent()); }

Int64 TrptPropertyEditor::GetOrdValue() const { return GetOrdProp(GetComponent(), GetPropInfo()); }

Extended TrptPropertyEditor::GetFloatValue() const { return GetFloatProp(GetComponent(), GetPropInfo()); }

String TrptPropertyEditor::GetStrValue() const { return GetStrProp(GetComponent(), GetPropInfo()); }

TObject* TrptPropertyEditor::GetObjectValue() const { return GetObjectProp(GetComponent(), GetPropInfo()); }

void TrptPropertyEditor::SetOrdValue(Int64 Value)
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) SetOrdProp(Objects[i], PropInfos[i], Value);
}

void TrptPropertyEditor::SetFloatValue(Extended Value)
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) SetFloatProp(Objects[i], PropInfos[i], Value);
}

void TrptPropertyEditor::SetStrValue(const String& Value)
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) SetStrProp(Objects[i], PropInfos[i], Value);
}

String TrptClassProperty::GetValue()
{
    PPropInfo prop = GetPropInfo();
    return "(" + (prop && prop->PropType ? prop->PropType->Name : String()) + ")";
}
