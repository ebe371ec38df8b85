// Pages of a report: the common page base and the data page, which holds the report's
// dataset and database components.
#pragma once

#include "report/rptComponent.h"

class TrptPage : public TrptComponent {
    TALO_CLASS(TrptPage, TrptComponent)
public:
    explicit TrptPage(TComponent* AOwner) : TrptComponent(AOwner) {}
};

class TrptDataPage : public TrptPage {
    TALO_CLASS(TrptDataPage, TrptPage)
public:
    // 1000 by 1000.
    explicit TrptDataPage(TComponent* AOwner);
    String TypeCaption() override;
};

// Publishes the page classes (start-up of the library).
void PublishPages();
