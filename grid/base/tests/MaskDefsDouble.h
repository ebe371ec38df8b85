// A mask definitions component for tests: it keeps its links (and tells them when it
// goes), logs the link calls and look-ups, and hands out the masks it is given by name.
#pragma once

#include "grid/base/GDDefLinks.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace gridtest {

class MaskDefsDouble : public TgdMaskDefsComponent {
public:
    using TgdMaskDefsComponent::TgdMaskDefsComponent;
    ~MaskDefsDouble() override
    {
        for (TgdMaskLink* link : std::vector<TgdMaskLink*>(links)) {
            link->MaskDefsReleased();
            BindLink(link, false);
        }
    }
    void AddLink(TgdMaskLink* link) override
    {
        log.push_back("add");
        links.push_back(link);
        BindLink(link, true);
    }
    void RemoveLink(TgdMaskLink* link) override
    {
        log.push_back("remove");
        links.erase(std::remove(links.begin(), links.end(), link), links.end());
        BindLink(link, false);
    }
    TgdMaskDefinition* FindMask(const String& name) override
    {
        log.push_back("find " + name);
        auto it = masks.find(name);
        return it == masks.end() ? nullptr : it->second;
    }
    Integer Lookups() const
    {
        return Integer(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("find", 0) == 0; }));
    }

    std::vector<std::string> log;
    std::vector<TgdMaskLink*> links;
    std::map<String, TgdMaskDefinition*> masks;
};

} // namespace gridtest
