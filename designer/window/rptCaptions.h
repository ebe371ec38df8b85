// The texts of the designer window's controls that come from the string table by number
// (hints, captions, file filters): each is set when its control is made and set again,
// in the order of the numbers, after the interface language changed.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <vector>

class TrptCaptions {
public:
    // Sets the text of string Id now, and again at every Apply.
    void Bind(Integer Id, std::function<void(const String&)> Set);
    // Sets every bound text from the strings as they are now.
    void Apply() const;

private:
    struct Binding {
        Integer Id;
        std::function<void(const String&)> Set;
    };
    std::vector<Binding> bindings_;
};
