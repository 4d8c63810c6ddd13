/*
 * Remembers which device last sent an event and names controls for it; prompt() hands the pad's
 * case to pad_name().
 */
#include "view/prompts.h"

namespace vontrel {

void InputSeen::notice(const Event& event) {
    if (event.device == Device::none) return;
    device = event.device;
    // The family outlasts a switch to another device, since only pad events overwrite it.
    if (device == Device::pad) pad = event.pad;
}

std::string pad_name(const Lang& lang, PadType type, PadButton button) {
    for (const PadNameRow& row : PAD_NAMES) {
        if (row.button != button) continue;
        // type indexes the row directly, so PadType's order must match the columns.
        const std::string_view name = row.names[static_cast<std::size_t>(type)];
        return name.starts_with("pad_") ? lang(name) : std::string(name);
    }
    return "";
}

std::string prompt(const Lang& lang, const InputSeen& seen, const std::string& key,
                   PadButton button) {
    switch (seen.device) {
        case Device::pad:
            return pad_name(lang, seen.pad, button);
        case Device::touch:
            return "";
        default:
            return key;
    }
}

}  // namespace vontrel
