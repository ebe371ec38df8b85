#include "report/rptDataSet.h"

#include "platform/core/Strings.h"
#include "platform/devices/Threads.h"
#include "report/rptResources.h"

TrptGlobalDataSetList* rptGlobalDataSetList = nullptr;

TrptDialogComponent::TrptDialogComponent(TComponent* AOwner) : TrptReportComponent(AOwner)
{
    ObjectStyle.Exclude(osOutput);
    SetWidth(28);
    SetHeight(28);
}

TrptDataSet::TrptDataSet(TComponent* AOwner) : TrptDialogComponent(AOwner)
{
    if (rptGlobalDataSetList) {
        rptGlobalDataSetList->Lock();
        rptGlobalDataSetList->Add(this);
        rptGlobalDataSetList->Unlock();
    }
}

TrptDataSet::~TrptDataSet()
{
    if (rptGlobalDataSetList) {
        rptGlobalDataSetList->Lock();
        rptGlobalDataSetList->Remove(this);
        rptGlobalDataSetList->Unlock();
    }
}

void TrptDataSet::SetName(const String& NewName)
{
    const String old = GetName();
    const bool follow = !NewName.empty() && (userName_.empty() || userName_ == old);
    TrptDialogComponent::SetName(NewName);
    if (follow && GetName() != old)
        userName_ = GetName();
}

void TrptDataSet::SetUserName(const String& Value)
{
    if (Trim(Value).empty())
        throw EPropertyError(GetResources()->Get("prInvProp"));
    userName_ = Value;
}

TrptGlobalDataSetList::TrptGlobalDataSetList() : section_(std::make_unique<TCriticalSection>())
{
}

TrptGlobalDataSetList::~TrptGlobalDataSetList() = default;

void TrptGlobalDataSetList::Lock()
{
    if (section_)
        section_->Enter();
}

void TrptGlobalDataSetList::Unlock()
{
    if (section_)
        section_->Leave();
}

void PublishDataSets()
{
    plat::Published<TrptDataSet>()
        .Property("Enabled", &TrptDataSet::GetEnabled, &TrptDataSet::SetEnabled).Default(true)
        .Property("UserName", &TrptDataSet::GetUserName,
                  [](TrptDataSet* d, const String& v) { d->SetUserName(v); });
}
