// Localisation files: any text loads or is refused with a logged line; what loads keeps within
// the key and text limits, and every lookup answers.
//   fuzz_localisation fuzz/corpus/localisation
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/Lumo_I18n.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Lumo_I18n i18n(2);
    const bool english = i18n.loadLocalisationText(text, "values-en.xml", true);
    if (english != i18n.englishError().empty()) std::abort();
    i18n.loadLocalisationText(text, "values-fr.xml", false);
    for (const Lumo_I18n::Dictionary* d : {i18n.getFallback(), i18n.getPrimary()}) {
        if (!d) continue;
        if (d->size() > Lumo_I18n::kMaxEntries) std::abort();
        for (const auto& [key, value] : *d) {
            if (key.size() > Lumo_I18n::kMaxKeyBytes || value.size() > Lumo_I18n::kMaxTextBytes) std::abort();
            if (i18n.getLocalised(key).size() > value.size()) {
                // Unescaping only ever shortens a text.
                std::abort();
            }
        }
    }
    if (i18n.getLocalised("no such key in any file").empty()) std::abort();
    return 0;
}
