/*
 * Fetches texts through LoadText and turns an empty result into nullopt, so callers see an empty
 * text as a missing one.
 */
#include "ui/base/LibraryTextSource.h"

#include "ui/base/ResourceLibrary.h"

std::optional<std::string> LibraryTextSource::Text(int id) const {
    const QString text = LoadText(id);
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

const LibraryTextSource& LibraryTextSource::Instance() {
    static const LibraryTextSource instance;
    return instance;
}
