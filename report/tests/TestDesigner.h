// A designer without a window for editor tests: the selection is set by the test, and
// the expression editor answers with a text the test gives.
#pragma once

#include "platform/core/Lists.h"
#include "report/rptComponent.h"
#include "report/rptDesign.h"

#include <initializer_list>

class TtestDesigner : public TrptCustomDesigner {
public:
    explicit TtestDesigner(TrptReport* Report) : TrptCustomDesigner(nullptr, Report, false) {}

    void Select(std::initializer_list<TrptComponent*> Objects)
    {
        GetSelectedObjects()->Clear();
        for (TrptComponent* c : Objects)
            GetSelectedObjects()->Add(c);
    }

    TStrings* GetCode() override { return nullptr; }
    String EditExpression(const String& Expr) override
    {
        EditedExpressions.push_back(Expr);
        return ExpressionAnswer;
    }
    void ResetSelection() override { GetSelectedObjects()->Clear(); }
    void ReloadPages(Integer) override {}
    void ReloadReport() override {}
    void UpdateDataTree() override {}
    void UpdatePage() override {}

    String ExpressionAnswer;
    std::vector<String> EditedExpressions;
};
