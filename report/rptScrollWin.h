// A custom control with both scroll bars whose ranges, page sizes and positions the
// control itself keeps: positions stay within 0 .. range - page, and each change of
// position reaches the descendants through HorzPositionChanged / VertPositionChanged.
// The base of the preview's page areas.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

class TrptScrollWin : public TCustomControl {
    TALO_CLASS(TrptScrollWin, TCustomControl)
public:
    explicit TrptScrollWin(TComponent* AOwner);

    TBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    Integer GetHorzOffset() const { return horz_.position; }
    void SetHorzOffset(Integer Value);
    Integer GetHorzExtent() const { return horz_.range; }
    void SetHorzExtent(Integer Value);
    Integer GetHorzPageSize() const { return horz_.page; }
    void SetHorzPageSize(Integer Value);
    Integer GetVertOffset() const { return vert_.position; }
    void SetVertOffset(Integer Value);
    Integer GetVertExtent() const { return vert_.range; }
    void SetVertExtent(Integer Value);
    Integer GetVertPageSize() const { return vert_.page; }
    void SetVertPageSize(Integer Value);

    Integer SmallChange = 1;
    Integer LargeChange = 10;

protected:
    virtual void HorzPositionChanged() {}
    virtual void VertPositionChanged() {}
    void Paint() override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;

private:
    struct Bar {
        Integer range = 0, page = 0, position = 0;
    };
    void ApplyRange(Integer Which);
    void SetPosition(Integer Which, Integer Value);
    void Scroll(Integer Which, TMessage& Message);
    Bar& BarOf(Integer Which) { return Which == SB_HORZ ? horz_ : vert_; }

    TBorderStyle borderStyle_ = bsSingle;
    Bar horz_, vert_;
};
