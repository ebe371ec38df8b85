// The base classes of the objects that live on a report's data and dialog pages: the
// non-visual report object, and the report dataset with the process-wide list every
// dataset joins. (Record navigation and field access are added by the dataset adapters.)
#pragma once

#include "report/rptComponent.h"

#include <memory>

class TCriticalSection;

// A non-visual report object (a dataset, a connection): never carried into prepared
// pages, 28 by 28 on its page.
class TrptDialogComponent : public TrptReportComponent {
    TALO_CLASS(TrptDialogComponent, TrptReportComponent)
public:
    explicit TrptDialogComponent(TComponent* AOwner);
};

// A record source of reports, addressed by its UserName.
class TrptDataSet : public TrptDialogComponent {
    TALO_CLASS(TrptDataSet, TrptDialogComponent)
public:
    // Joins rptGlobalDataSetList (and leaves it when destroyed).
    explicit TrptDataSet(TComponent* AOwner);
    ~TrptDataSet() override;

    // A UserName equal to the old name (or empty) follows a rename.
    void SetName(const String& NewName) override;
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool Value) { enabled_ = Value; }
    const String& GetUserName() const { return userName_; }
    // A blank name raises the "prInvProp" text and keeps the old one.
    virtual void SetUserName(const String& Value);

private:
    bool enabled_ = true;
    String userName_;
};

// The list of every dataset of the process, with the lock held around changes and
// lookups.
class TrptGlobalDataSetList : public TList {
    TALO_CLASS(TrptGlobalDataSetList, TList)
public:
    TrptGlobalDataSetList();
    ~TrptGlobalDataSetList() override;
    void Lock();
    void Unlock();

private:
    std::unique_ptr<TCriticalSection> section_;
};

// Created and freed by the library's start-up and shut-down; nil outside them.
extern TrptGlobalDataSetList* rptGlobalDataSetList;

// Publishes the classes of this unit (start-up of the library).
void PublishDataSets();
