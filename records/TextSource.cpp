/*
 * Shortens overlong texts at a character boundary.
 */
#include "records/TextSource.h"

std::string TextSource::Load(int id) const {
    constexpr std::size_t kCapacity = 259;
    std::string text = Text(id).value_or(std::string());
    if (text.size() > kCapacity) {
        // A three-byte character at bytes 258 to 260 moves the cut to 258.
        std::size_t cut = kCapacity;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}
