// The library texts: the numbered table compiled into the program (LibraryTexts.txt,
// one "number=text" line each, code page 936) and the resource manager that serves it.
#include "report2/R2_utils.h"

#include "platform/core/Embedded.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <span>

// Serves library texts by number. The first lookup parses the embedded file into a map that stays
// for the rest of the program, and LibraryText reaches it through a manager created on first need.
// The manager also keeps the handlers that TextsChanged calls; freeing it drops them but not the
// parsed table.
std::span<const plat::EmbeddedFile> Report2TextFiles();

namespace {

const std::map<Integer, String>& Texts()
{
    static const std::map<Integer, String> texts = [] {
        std::map<Integer, String> table;
        const plat::EmbeddedFile* file = plat::FindEmbedded(Report2TextFiles(), "LibraryTexts.txt");
        // Without the embedded file the table stays empty, and LoadText answers an empty text for
        // each number.
        const std::string_view data = file ? file->Text() : std::string_view();
        for (size_t at = 0; at < data.size();) {
            size_t end = data.find('\n', at);
            if (end == std::string_view::npos)
                end = data.size();
            const std::string_view line = data.substr(at, end - at);
            at = end + 1;
            // The first equals sign divides the line, so "12=a=b" gives number 12 the text "a=b".
            const size_t eq = line.find('=');
            // Lines that are not "number=text" are comments.
            if (eq == std::string_view::npos || eq == 0 || line[0] < '0' || line[0] > '9')
                continue;
            // When a number occurs twice, the later line wins.
            table[Integer(std::atoi(String(line.substr(0, eq)).c_str()))] = String(line.substr(eq + 1));
        }
        return table;
    }();
    return texts;
}

std::unique_ptr<TR2ResourceManager>& TheManager()
{
    static std::unique_ptr<TR2ResourceManager> manager;
    return manager;
}

}  // namespace

String TR2ResourceManager::LoadText(Integer Id) const
{
    const auto& texts = Texts();
    const auto it = texts.find(Id);
    return it == texts.end() ? String() : it->second;
}

void TR2ResourceManager::AddTextsChangedHandler(std::function<void()> Handler)
{
    textsChanged_.push_back(std::move(Handler));
}

void TR2ResourceManager::TextsChanged()
{
    for (const auto& handler : textsChanged_)
        handler();
}

TR2ResourceManager* R2ResourceManager()
{
    if (!TheManager())
        TheManager() = std::make_unique<TR2ResourceManager>();
    return TheManager().get();
}

// Pointers handed out before are invalid after this; a later R2ResourceManager call makes a new
// manager.
void FreeR2ResourceManager() { TheManager().reset(); }

String LibraryText(Integer Id) { return R2ResourceManager()->LoadText(Id); }
